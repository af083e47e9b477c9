// tessaril-rc: compiles a resource script into a C++ source that registers
// the module's resources at start-up.
//
//   tessaril-rc [-I folder]... [--module NAME] [--depfile FILE] -o OUT.cpp SCRIPT.rc
#include "tools/rc/generate.h"
#include "tools/rc/script.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

// Returns 2, so a bad command line can be told from a script or output error, for which main
// returns 1.
int Usage() {
    std::cerr << "usage: tessaril-rc [-I folder]... [--module NAME] [--depfile FILE] -o OUT.cpp "
                 "SCRIPT.rc\n";
    return 2;
}

std::string Escaped(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out.push_back('\\');
        if (c == '$')
            out.push_back('$');
        out.push_back(c);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    rc::Options options;
    std::string output, depfile, module, script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop doesn't read it again as an
        // option or as the script. With no argument left it gives an empty string, which for -o
        // leads to the usage text after the loop.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                return {};
            return argv[++i];
        };
        if (a == "-I")
            options.includeDirs.push_back(value());
        else if (a.rfind("-I", 0) == 0)
            options.includeDirs.push_back(a.substr(2));
        else if (a == "-o")
            output = value();
        else if (a == "--depfile")
            depfile = value();
        else if (a == "--module")
            module = value();
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            script = a;
    }
    if (script.empty() || output.empty())
        return Usage();
    rc::Result result;
    try {
        result = rc::CompileScript(script, options);
    } catch (const rc::Error& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    // Without a module name the script's own is used: "res/tools.rc" loses its folder and last
    // extension and becomes "TOOLS".
    if (module.empty()) {
        size_t slash = script.rfind('/');
        module = script.substr(slash == std::string::npos ? 0 : slash + 1);
        size_t dot = module.rfind('.');
        if (dot != std::string::npos)
            module.erase(dot);
        for (char& c : module)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    }
    result.resources.moduleName = module;
    // Write beside and rename, so a half-written source never stays behind.
    std::string temp = output + ".tmp";
    {
        // The inner block closes the stream before the rename, so the whole text has been handed
        // over by then.
        std::ofstream out(temp, std::ios::binary);
        rc::Generate(out, result.resources, script);
        if (!out.flush()) {
            std::cerr << "tessaril-rc: cannot write " << output << "\n";
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::cerr << "tessaril-rc: cannot write " << output << "\n";
        return 1;
    }
    // Written only once the output is in place, so a failed compile doesn't touch the depfile.
    if (!depfile.empty()) {
        std::ofstream dep(depfile, std::ios::binary);
        dep << Escaped(output) << ":";
        for (const auto& d : result.dependencies)
            dep << " \\\n  " << Escaped(d);
        dep << "\n";
    }
    return 0;
}
