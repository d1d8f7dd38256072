#include "engine/data/ComponentReference.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "engine/data/TypeInfo.h"

namespace hm {
namespace {

constexpr const char* kFormatsBegin = "<!-- generated: asset file records";
constexpr const char* kFormatsEnd = "<!-- end of generated asset file records -->";

std::string Cell(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out.empty() ? "" : out;
}

void WriteType(std::ostringstream& out, const TypeInfo& t) {
    out << "## " << t.name << "\n\n";
    if (!t.description.empty()) out << t.description << "\n\n";
    if (!t.bases.empty())
        out << "Inherits the fields and operations of " << t.bases.front()->name << ".\n\n";
    bool anyDesigner = false, anyState = false;
    for (const FieldInfo& f : t.fields) (f.designer ? anyDesigner : anyState) = true;
    if (anyDesigner) {
        out << "| field | type | meaning |\n|---|---|---|\n";
        for (const FieldInfo& f : t.fields) {
            if (f.designer)
                out << "| `" << f.name << "` | " << Cell(f.typeName)
                    << (f.required ? ", required" : "") << " | " << Cell(f.description) << " |\n";
        }
        out << "\n";
    }
    if (anyState) {
        out << "State in the dump: ";
        bool first = true;
        for (const FieldInfo& f : t.fields) {
            if (f.designer) continue;
            out << (first ? "" : ", ") << "`" << f.name << "`";
            first = false;
        }
        out << ".\n\n";
    }
    if (!t.operations.empty()) {
        out << "| operation | argument | effect |\n|---|---|---|\n";
        for (const OperationInfo& op : t.operations) {
            const std::string arg = op.argType.empty() ? "none"
                                    : op.argOptional   ? "none or " + Cell(op.argType)
                                                       : Cell(op.argType);
            out << "| `" << op.name << "` | " << arg << " | " << Cell(op.description) << " |\n";
        }
        out << "\n";
    }
}

}  // namespace

std::string WriteComponentReference(std::string_view generator) {
    std::ostringstream out;
    out << "# Component reference\n\n"
        << "Generated from the reflection table by `" << generator << "`; do not edit by hand.\n"
        << "Field names are the keys of component entries in scene files; operations are what "
           "event\n"
        << "lists, buttons and animation events can call (see docs/formats.md).\n\n";
    auto all = TypeRegistry::Get().All();
    out << "# Components\n\n";
    for (const TypeInfo* t : all) {
        if (t->isComponent) WriteType(out, *t);
    }
    out << "# Records and assets\n\n";
    for (const TypeInfo* t : all) {
        if (!t->isComponent && t->format.empty() && t->name != "SceneObject") WriteType(out, *t);
    }
    out << "# Scene objects\n\n";
    if (const TypeInfo* so = TypeRegistry::Get().Find("SceneObject")) WriteType(out, *so);
    return out.str();
}

std::string WriteFormatReference() {
    std::ostringstream out;
    std::vector<std::string> formats;
    auto all = TypeRegistry::Get().All();
    for (const TypeInfo* t : all) {
        if (!t->format.empty() &&
            std::find(formats.begin(), formats.end(), t->format) == formats.end())
            formats.push_back(t->format);
    }
    std::sort(formats.begin(), formats.end());
    for (const std::string& format : formats) {
        out << "### " << format << "\n\n";
        // The file's own record first, then the records inside it by name.
        for (int pass = 0; pass < 2; ++pass) {
            for (const TypeInfo* t : all) {
                if (t->format != format || t->formatRoot != (pass == 0)) continue;
                out << "#### " << t->name << "\n\n";
                if (!t->description.empty()) out << t->description << "\n\n";
                out << "| field | type | meaning |\n|---|---|---|\n";
                for (const FieldInfo& f : t->fields) {
                    if (!f.designer) continue;
                    out << "| `" << f.name << "` | " << Cell(f.typeName)
                        << (f.required ? ", required" : "") << " | " << Cell(f.description)
                        << " |\n";
                }
                out << "\n";
            }
        }
    }
    return out.str();
}

std::string ReplaceGeneratedSection(const std::string& doc, const std::string& generated) {
    const size_t begin = doc.find(kFormatsBegin);
    const size_t end = doc.find(kFormatsEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin) return {};
    const size_t afterBegin = doc.find('\n', begin);
    return doc.substr(0, afterBegin + 1) + "\n" + generated + doc.substr(end);
}

}  // namespace hm
