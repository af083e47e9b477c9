// Writes the module's resources as a C++ source that registers them at start-up.
#include "tools/rc/generate.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace rc {
namespace {

std::string Literal(const std::string& s) {
    std::string out = "\"";
    char buf[8];
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            out.push_back(static_cast<char>(c));
        } else {
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string Id(const platform::ResourceId& id) {
    std::ostringstream out;
    out << "{" << id.number << ", " << Literal(id.name) << "}";
    return out.str();
}

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08Xu", v);
    return buf;
}

void MenuItems(std::ostream& out, const std::vector<platform::MenuItemTemplate>& items,
               int indent) {
    std::string pad(indent, ' ');
    out << "{";
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        out << (i ? "," : "") << "\n"
            << pad << "MenuItemTemplate{" << Literal(item.text) << ", " << item.id << ", "
            << Hex(item.flags) << ", ";
        MenuItems(out, item.items, indent + 4);
        out << "}";
    }
    out << "}";
}

template <class T>
void Array(std::ostream& out, const std::string& name, const char* type,
           const std::vector<T>& values) {
    out << "const " << type << " " << name << "[] = {";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i % 8 == 0)
            out << "\n    ";
        if constexpr (sizeof(T) == 4)
            out << Hex(values[i]) << ",";
        else
            out << static_cast<unsigned>(values[i]) << ",";
    }
    if (values.empty())
        out << "0";
    out << "};\n";
}

std::string Range(const std::string& array, size_t count) {
    return count ? "{" + array + ", " + array + " + " + std::to_string(count) + "}" : "{}";
}

} // namespace

std::string AnchorName(const std::string& module) {
    std::string out = "tessaril_resources_";
    for (char c : module)
        out.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return out;
}

void Generate(std::ostream& out, const platform::ModuleResources& r, const std::string& script) {
    out << "// Made by tessaril-rc from " << script << "; do not edit.\n"
        << "#include \"platform/resource.h\"\n\n"
        << "#include <cstdint>\n"
        << "#include <memory>\n\n"
        << "namespace {\n\n"
        << "using platform::MenuItemTemplate;\n\n";
    for (size_t i = 0; i < r.bitmaps.size(); ++i) {
        const auto& b = r.bitmaps[i].value;
        Array(out, "bitmapPixels" + std::to_string(i), "uint32_t", b.pixels);
        Array(out, "bitmapPalette" + std::to_string(i), "uint32_t", b.palette);
        Array(out, "bitmapIndices" + std::to_string(i), "uint8_t", b.indices);
    }
    for (size_t i = 0; i < r.cursors.size(); ++i)
        Array(out, "cursorPixels" + std::to_string(i), "uint8_t", r.cursors[i].value.pixels);
    for (size_t i = 0; i < r.icons.size(); ++i) {
        Array(out, "iconPixels" + std::to_string(i), "uint32_t", r.icons[i].value.pixels);
        Array(out, "iconMask" + std::to_string(i), "uint8_t", r.icons[i].value.mask);
    }
    // The strings are a set of their own: a tool that only loads texts does
    // not copy every bitmap.
    out << "\nplatform::ModuleResources MakeStrings() {\n"
        << "    platform::ModuleResources r;\n"
        << "    r.moduleName = " << Literal(r.moduleName) << ";\n";
    if (!r.strings.empty()) {
        out << "    r.strings = {";
        for (const auto& [id, text] : r.strings)
            out << "\n        {" << id << ", " << Literal(text) << "},";
        out << "\n    };\n";
    }
    out << "    return r;\n"
        << "}\n";
    out << "\nplatform::ModuleResources MakeResources() {\n"
        << "    {\n"
        << "        platform::ModuleResources r;\n"
        << "        r.moduleName = " << Literal(r.moduleName) << ";\n";
    for (const auto& m : r.menus) {
        out << "        r.menus.push_back({" << Id(m.id) << ", {";
        MenuItems(out, m.value.items, 12);
        out << "}});\n";
    }
    for (const auto& a : r.accelerators) {
        out << "        r.accelerators.push_back({" << Id(a.id) << ", {{";
        for (const auto& e : a.value.entries)
            out << "\n            {" << unsigned(e.flags) << ", " << e.key << ", " << e.command
                << "},";
        out << "}}});\n";
    }
    for (const auto& d : r.dialogs) {
        const auto& t = d.value;
        out << "        r.dialogs.push_back({" << Id(d.id) << ", {" << Hex(t.style) << ", "
            << Hex(t.exStyle) << ", " << t.x << ", " << t.y << ", " << t.cx << ", " << t.cy << ", "
            << Literal(t.caption) << ", " << t.fontSize << ", " << Literal(t.fontFace) << ", "
            << Literal(t.menu) << ", " << Literal(t.className) << ", {";
        for (const auto& c : t.items)
            out << "\n            {" << Literal(c.className) << ", " << Literal(c.text) << ", "
                << c.id << ", " << Hex(c.style) << ", " << Hex(c.exStyle) << ", " << c.x << ", "
                << c.y << ", " << c.cx << ", " << c.cy << "},";
        out << "}}});\n";
    }
    for (size_t i = 0; i < r.bitmaps.size(); ++i) {
        const auto& b = r.bitmaps[i];
        std::string n = std::to_string(i);
        out << "        r.bitmaps.push_back({" << Id(b.id) << ", {" << b.value.width << ", "
            << b.value.height << ", " << Range("bitmapPixels" + n, b.value.pixels.size()) << ", "
            << Range("bitmapPalette" + n, b.value.palette.size()) << ", "
            << Range("bitmapIndices" + n, b.value.indices.size()) << "}});\n";
    }
    for (size_t i = 0; i < r.cursors.size(); ++i) {
        const auto& c = r.cursors[i];
        out << "        r.cursors.push_back({" << Id(c.id) << ", {" << c.value.width << ", "
            << c.value.height << ", " << c.value.hotX << ", " << c.value.hotY << ", "
            << Range("cursorPixels" + std::to_string(i), c.value.pixels.size()) << "}});\n";
    }
    for (size_t i = 0; i < r.icons.size(); ++i) {
        const auto& c = r.icons[i];
        std::string n = std::to_string(i);
        out << "        r.icons.push_back({" << Id(c.id) << ", {" << c.value.width << ", "
            << c.value.height << ", " << Range("iconPixels" + n, c.value.pixels.size()) << ", "
            << Range("iconMask" + n, c.value.mask.size()) << "}});\n";
    }
    out << "        return r;\n"
        << "    }\n"
        << "}\n\n"
        << "const platform::ModuleResources& Strings();\n"
        << "const platform::ModuleResources& Resources();\n\n"
        << "// Registers the resources with the module being loaded (the program\n"
        << "// when not inside LoadLibrary) and takes them back when it goes. Each\n"
        << "// set is built at its first lookup (the registry's lock held) and kept\n"
        << "// here, so that it outlives its registration.\n"
        << "struct Registration {\n"
        << "    Registration() { platform::RegisterModuleResources(&Resources, &Strings); }\n"
        << "    ~Registration() { platform::UnregisterModuleResources(&Resources); }\n"
        << "    std::unique_ptr<const platform::ModuleResources> strings;\n"
        << "    std::unique_ptr<const platform::ModuleResources> built;\n"
        << "} registration;\n\n"
        << "const platform::ModuleResources& Strings() {\n"
        << "    if (!registration.strings)\n"
        << "        registration.strings =\n"
        << "            std::make_unique<const platform::ModuleResources>(MakeStrings());\n"
        << "    return *registration.strings;\n"
        << "}\n\n"
        << "const platform::ModuleResources& Resources() {\n"
        << "    if (!registration.built)\n"
        << "        registration.built =\n"
        << "            std::make_unique<const platform::ModuleResources>(MakeResources());\n"
        << "    return *registration.built;\n"
        << "}\n\n"
        << "} // namespace\n\n"
        << "// Referenced by the link so that a static library keeps this object.\n"
        << "extern \"C\" const int " << AnchorName(r.moduleName) << " = 0;\n";
}

} // namespace rc
