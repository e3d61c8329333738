# cmake -DSTAGE=folder -DOUT=files.nsh -P nsisfiles.cmake
#
# Writes the installer's file lists for the folder STAGE: the macro
# InstallFiles puts every file in its place below $INSTDIR, UninstallFiles
# deletes exactly those files and then the folders they were in, so that
# an uninstall removes nothing it did not install.
file(GLOB_RECURSE files RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)
set(install "!macro InstallFiles\n")
set(uninstall "!macro UninstallFiles\n")
set(folders)
foreach(file ${files})
  get_filename_component(folder ${file} DIRECTORY)
  string(REPLACE "/" "\\" winfile "${file}")
  string(REPLACE "/" "\\" winfolder "${folder}")
  if(folder)
    string(APPEND install "  SetOutPath \"$INSTDIR\\${winfolder}\"\n")
  else()
    string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
  endif()
  string(APPEND install "  File \"${STAGE}/${file}\"\n")
  string(APPEND uninstall "  Delete \"$INSTDIR\\${winfile}\"\n")
  if(folder)
    list(APPEND folders ${winfolder})
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder ${folders})
  string(APPEND uninstall "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
string(APPEND install "  SetOutPath \"$INSTDIR\"\n!macroend\n")
string(APPEND uninstall "!macroend\n")
file(WRITE ${OUT} "${install}${uninstall}")
