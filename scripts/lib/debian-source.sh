# Sourced by the Windows build scripts. Debian has no MinGW builds of the
# libraries they need, so their Debian source packages are fetched and built
# with the cross compiler.
#
# debian_source PACKAGE FOLDER [VERSION]
#   Unpacks PACKAGE's source package into FOLDER: VERSION when given, else the
#   newest version that a mirror serves. apt-get works with source entries derived from the
#   system's own and lists and a cache of its own, so the system's apt state
#   stays as it is.
debian_source() {
  local package=$1 folder=$2 wanted=${3:-}
  local apt_dir=$folder/.apt-$package
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  touch "$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n -E 's/^deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
  fi
  local apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  # As root apt would hand the download to its _apt user, who may not write here.
  [ "$(id -u)" -eq 0 ] && apt_options+=(-o "APT::Sandbox::User=root")
  apt-get -qq "${apt_options[@]}" update
  # The newest version first; a mirror that lacks its files gets the next one.
  local version fetched=1
  local versions=$wanted
  [ -n "$versions" ] || versions=$(apt-cache "${apt_options[@]}" showsrc "$package" |
    sed -n 's/^Version: //p' | sort -u -r -V)
  for version in $versions; do
    if (cd "$folder" && apt-get -qq "${apt_options[@]}" source "$package=$version" >/dev/null 2>&1); then
      fetched=0
      break
    fi
    echo "$package $version could not be fetched; trying an older one" >&2
  done
  rm -rf "$apt_dir"
  return $fetched
}
