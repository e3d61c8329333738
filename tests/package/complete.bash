# Completes a corvane-cli command line the way bash does on Tab, with the
# completion a file registers, and prints the candidates one per line.
#
#   bash complete.bash COMPLETION_FILE DEVICE_ROOT WORD...
#
# WORD... are the words after "corvane-cli"; the last is the one being
# completed ('' for a new word). DEVICE_ROOT is the folder whose dev/ and
# sys/ stand for the machine's.
set -u
completion_file=$1 device_root=$2
shift 2
source "$completion_file" || exit 3
_corvane_cli_root=$device_root

# What bash would call: the function registered for the command's name.
registered=$(complete -p corvane-cli 2>/dev/null) || {
  echo "no completion registered for corvane-cli" >&2
  exit 4
}
[[ $registered =~ -F\ ([^ ]+) ]] || {
  echo "not a function completion: $registered" >&2
  exit 4
}
function=${BASH_REMATCH[1]}

COMP_WORDS=(corvane-cli "$@")
COMP_CWORD=$#
COMP_LINE="${COMP_WORDS[*]}"
COMP_POINT=${#COMP_LINE}
COMPREPLY=()
"$function" corvane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
