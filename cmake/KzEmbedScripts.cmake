# Writes a C++ source that holds script files as byte arrays, in the given order, for a
# library that must not read them at run time:
#   cmake -DOUTPUT=<file.cpp> -DSCRIPTS=<name>=<path>|<name>=<path>... -P KzEmbedScripts.cmake
# The source defines kzxlatorlua::embeddedScripts() (kzxlatorlua/EmbeddedScripts.h).
string(REPLACE "|" ";" scripts "${SCRIPTS}")
set(arrays "")
set(rows "")
set(index 0)
foreach(entry IN LISTS scripts)
  string(FIND "${entry}" "=" split)
  string(SUBSTRING "${entry}" 0 ${split} name)
  math(EXPR start "${split} + 1")
  string(SUBSTRING "${entry}" ${start} -1 path)
  file(READ "${path}" hex HEX)
  # 0x.. per byte, a line break every 16 bytes, and a NUL so that an empty file still has one.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "// ${name}\nconst unsigned char kScript${index}[] = {\n    ${bytes}0x00};\n\n")
  string(APPEND rows "    {\"${name}\", kScript${index}, sizeof kScript${index} - 1},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(source "// Generated from the Lua scripts by KzEmbedScripts.cmake; do not edit.
#include \"kzxlatorlua/EmbeddedScripts.h\"

namespace kzxlatorlua {
namespace {

${arrays}const EmbeddedScript kScripts[] = {
${rows}};

}  // namespace

EmbeddedScriptList embeddedScripts() {
    return {kScripts, sizeof kScripts / sizeof kScripts[0]};
}

}  // namespace kzxlatorlua
")
file(WRITE "${OUTPUT}.tmp" "${source}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
