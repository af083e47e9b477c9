// Reads a resource script (and the files it includes) into the module's
// resources, with the names and values of its constants.
#pragma once

#include "platform/resource.h"
#include "tools/rc/lexer.h"

#include <map>
#include <string>
#include <vector>

namespace rc {

struct Options {
    std::vector<std::string> includeDirs; // searched after the including file's folder
};

struct Result {
    platform::ModuleResources resources;
    std::vector<std::string> dependencies; // every file read (script, includes, images)
};

// Compiles the script; throws Error with "file:line: error: ..." on a fault.
Result CompileScript(const std::string& path, const Options& options);

// Reads a PNG file as 0x00RRGGBB pixels; throws Error on a fault.
void ReadPng(const std::string& path, const Where& where, platform::BitmapResource& bitmap);

} // namespace rc
