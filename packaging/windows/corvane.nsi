; corvane-VERSION-setup.exe: both windows, the command-line tool and what
; they need, into one folder; a Start-menu entry for each language; an
; uninstaller that Windows lists among the installed programs.
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=2.0.0.1 -DSTAGE=folder
;            -DFILES=files.nsh -DOUTFILE=setup.exe corvane.nsi
;
; STAGE is the folder `cmake --install` laid out; FILES its file lists
; (nsisfiles.cmake). `setup.exe /S` installs without asking, into
; /D=folder if given; `uninstall.exe /S` removes every file it installed.
Unicode true
Target amd64-unicode
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\CORVANE"
!define MENU_FOLDER "$SMPROGRAMS\Linkwright"
!define MENU_ENGLISH "${MENU_FOLDER}\Linkwright (English).lnk"
!define MENU_CHINESE "${MENU_FOLDER}\Linkwright (中文).lnk"

Name "Linkwright ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\CORVANE"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Linkwright"
VIAddVersionKey "FileDescription" "Linkwright ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 CORVANE maintainers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; A 64-bit program: the 64-bit registry, and menu entries for every user.
Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Linkwright"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_ENGLISH}" "$INSTDIR\corvane.exe"
  CreateShortcut "${MENU_CHINESE}" "$INSTDIR\corvane-zh.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Linkwright"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\corvane.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The profile in the user's registry stays: it is the user's, and a new
; installation finds it again.
Section "Uninstall"
  !insertmacro UninstallFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${MENU_ENGLISH}"
  Delete "${MENU_CHINESE}"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
