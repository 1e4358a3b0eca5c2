#!/usr/bin/env bash
# stage.sh DIR FILE...: the programs and the modules they load on demand, stripped, with every DLL
# they import that is not the system's own (found by walking their imports) and the Qt plugins a
# window needs, laid out in DIR as they are installed: the modules beside the programs. Used by scripts/build-windows and scripts/test-windows.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
stage=$1; shift
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/styles"
gcc_runtime=$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")
dll_folders=("$prefix/bin" "$gcc_runtime" /usr/$triplet/lib)

for file in "$@"; do
  $triplet-strip -o "$stage/$(basename "$file")" "$file"
done
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Breadth-first over the imports; a name found in none of the folders is Windows' own. Windows
# matches DLL names without case (libpq's import reads LIBPQ.dll), so this walk does too.
found() { find "$1" -maxdepth 1 -type f -iname "$2" -print -quit; }
queue=("$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}; queue=("${queue[@]:1}")
  for dll in $($triplet-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [ -n "$(found "$stage" "$dll")" ] && continue
    for folder in "${dll_folders[@]}"; do
      source_dll=$(found "$folder" "$dll")
      if [ -n "$source_dll" ]; then
        $triplet-strip -o "$stage/${source_dll##*/}" "$source_dll"
        queue+=("$stage/${source_dll##*/}")
        break
      fi
    done
  done
done

# The uninstaller removes exactly what was staged, never a folder with whatever else it holds.
(cd "$stage" && find . -type f | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
 cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|') > "$stage.files.nsh"
