// The component headers of the engine and the game against their binding tables: every
// component class is registered, and every public data member is in its type's table (a setting or working
// state) in declaration order, unless it is one of the few listed here with the reason it stays out. A
// tunable added to a header without its line in RegisterType() fails here instead of being refused, later, as
// an unknown field of some scene.

#include "engine/scene/TypeRegistry.h"
#include "game/RegisterGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace nf {
namespace {

namespace fs = std::filesystem;

// Public members that stay out of the tables, and why.
const std::map<std::string, std::string>& Unregistered() {
    static const std::map<std::string, std::string> out = {
        {"Delayeffect.def", "rest position taken at start; the sway tests read it"},
        {"Ladder.climbDir", "taken from the volume at start; the ladder user and tests read it"},
        {"Projectile.myTransform", "its own object, set by SetUp; the launcher test reads it"},
        {"USE.hit", "a ray hit, which no field kind holds; the bots read it"},
        {"WeaponScriptNEW.hit", "a ray hit, which no field kind holds; the shot tests read it"},
        {"WeaponScriptNEW.m_LastFrameShot", "a 64-bit frame number, which no field kind holds"},
    };
    return out;
}

struct ComponentClass {
    std::string name;
    std::string base;
    fs::path header;
    std::vector<std::string> publicMembers; // data members, in declaration order
};

// Comments dropped and string literals emptied, so neither can look like code.
std::string WithoutCommentsOrStrings(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"' || s[i] == '\'') {
            const char quote = s[i];
            for (++i; i < s.size() && s[i] != quote; ++i)
                i += s[i] == '\\' ? 1 : 0;
            out += "\"\"";
        } else if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n')
                ++i;
            out += '\n';
        } else if (s.compare(i, 2, "/*") == 0) {
            size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 1;
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\n"), b = s.find_last_not_of(" \t\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The member names a class-body statement declares (`int a = 1, b;` declares two); none for a
// function, a type or a static.
std::vector<std::string> DataMemberNames(std::string st) {
    st = Trim(st);
    static const std::regex notData(
        R"(^(static|using|friend|typedef|enum|struct|class|union|template|virtual|explicit|~|operator)\b[\s\S]*)");
    if (st.empty() || std::regex_match(st, notData)) return {};
    // Split at the commas outside brackets; each piece names one member before its initialiser.
    std::vector<std::string> pieces(1);
    int depth = 0;
    for (char ch : st) {
        depth += (ch == '<' || ch == '(' || ch == '{' || ch == '[')   ? 1
                 : (ch == '>' || ch == ')' || ch == '}' || ch == ']') ? -1
                                                                      : 0;
        if (ch == ',' && depth == 0)
            pieces.emplace_back();
        else
            pieces.back() += ch;
    }
    std::vector<std::string> names;
    static const std::regex last(R"((\w+)\s*$)");
    for (const std::string& piece : pieces) {
        const std::string declarator = piece.substr(0, piece.find_first_of("={;"));
        if (declarator.find('(') != std::string::npos) return {}; // a function
        std::smatch m;
        if (std::regex_search(declarator, m, last)) names.push_back(m[1].str());
    }
    return names;
}

// The classes of a header that have one base class, with the public data members of their bodies.
std::vector<ComponentClass> DerivedClassesIn(const fs::path& header) {
    std::ifstream in(header);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = WithoutCommentsOrStrings(buf.str());
    std::vector<ComponentClass> out;
    static const std::regex head(
        R"(\n(class|struct)\s+(\w+)\s*(final\s*)?:\s*(public\s+)?(\w+::)*(\w+)\s*\{)");
    for (std::sregex_iterator it(text.begin(), text.end(), head), end; it != end; ++it) {
        ComponentClass c{(*it)[2].str(), (*it)[6].str(), header, {}};
        bool isPublic = (*it)[1].str() == "struct";
        size_t i = size_t(it->position() + it->length());
        int depth = 1, parens = 0;
        std::string st;
        for (; i < text.size() && depth > 0; ++i) {
            const char ch = text[i];
            if (depth > 1) {
                depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
                if (depth == 1) {
                    st += "{}";
                    // A brace initialiser goes on to its ';'; a function body ends the statement.
                    size_t next = text.find_first_not_of(" \t\n", i + 1);
                    if (next == std::string::npos || (text[next] != ';' && text[next] != ',')) st.clear();
                }
                continue;
            }
            if (ch == '{') {
                ++depth;
                continue;
            }
            if (ch == '}') {
                --depth;
                continue;
            }
            parens += ch == '(' ? 1 : ch == ')' ? -1 : 0;
            st += ch;
            static const std::regex access(R"(^\s*(public|private|protected)\s*:(?!:))");
            std::smatch m;
            if (std::regex_search(st, m, access)) {
                isPublic = m[1].str() == "public";
                st = st.substr(size_t(m.length()));
            }
            if (ch == ';' && parens == 0) {
                if (isPublic)
                    for (std::string& name : DataMemberNames(st))
                        c.publicMembers.push_back(std::move(name));
                st.clear();
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Every class under game/ and engine/ that derives from Component, directly or through another.
std::vector<ComponentClass> ComponentClasses() {
    std::vector<ComponentClass> all;
    for (const char* dir : {"engine", "game"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(NF_SOURCE_DIR) / dir))
            if (e.path().extension() == ".h")
                for (auto& c : DerivedClassesIn(e.path()))
                    all.push_back(std::move(c));
    std::set<std::string> components = {"Component"};
    for (size_t before = 0; before != components.size();) {
        before = components.size();
        for (const ComponentClass& c : all)
            if (components.count(c.base)) components.insert(c.name);
    }
    std::vector<ComponentClass> out;
    for (ComponentClass& c : all)
        if (components.count(c.base)) out.push_back(std::move(c));
    return out;
}

// Component classes that scene files name otherwise, and fields registered under another name.
const std::map<std::string, std::string> kTypeNames = {
    {"UiText", "Text"}, {"UiImage", "Image"}, {"UiButton", "Button"}, {"UiShowCall", "ShowCall"}};
const std::map<std::string, std::string> kFieldNames = {{"Light.type", "lightType"}};

TEST(BindingTables, EveryPublicMemberOfAComponentIsRegisteredInDeclarationOrder) {
    RegisterAllTypes();
    const std::vector<ComponentClass> classes = ComponentClasses();
    ASSERT_GT(classes.size(), 100u);
    std::set<std::string> excusedSeen;
    size_t members = 0;
    for (const ComponentClass& c : classes) {
        const std::string where = fs::relative(c.header, NF_SOURCE_DIR).string() + ": ";
        const auto renamed = kTypeNames.find(c.name);
        const TypeInfo* t = TypeRegistry::Get().Find(renamed == kTypeNames.end() ? c.name : renamed->second);
        if (!t) {
            ADD_FAILURE() << where << c.name
                          << " is never registered; call its RegisterType() from its folder's register.cpp";
            continue;
        }
        int lastIndex = -1;
        std::string lastName;
        for (const std::string& m : c.publicMembers) {
            ++members;
            const std::string key = c.name + "." + m;
            const auto field = kFieldNames.find(key);
            const FieldInfo* f = t->FindField(field == kFieldNames.end() ? m : field->second);
            if (Unregistered().count(key)) {
                excusedSeen.insert(key);
                EXPECT_EQ(f, nullptr) << key << " is registered now; take it off this test's list";
                continue;
            }
            if (!f) {
                ADD_FAILURE() << where << key << " is public but not in " << c.name
                              << "'s field table: register it with Field (a setting) or State (working "
                                 "state), or make it private";
                continue;
            }
            const int index = int(f - t->fields.data());
            EXPECT_GT(index, lastIndex) << c.name << ": \"" << m << "\" is registered before \"" << lastName
                                        << "\", but declared after it";
            lastIndex = index;
            lastName = m;
        }
    }
    EXPECT_GT(members, 700u);
    for (const auto& [key, why] : Unregistered())
        EXPECT_TRUE(excusedSeen.count(key)) << key << " (" << why << ") is no longer a public member";
}

// The scanner above, on a class that shows each kind of statement it must tell apart.
TEST(BindingTables, TheHeaderScannerFindsOnlyPublicDataMembers) {
    const fs::path dir = fs::temp_directory_path() / ("nf_binding_scan_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path h = dir / "Sample.h";
    std::ofstream(h) << R"(#pragma once
namespace nf {
class Helper {
public:
    int notAComponent = 0;
};
class Sample : public Component {
public:
    static void RegisterType();
    static constexpr int kLimit = 3;
    using Clips = std::vector<int>;
    enum class Mode : int32_t { A = 0, B = 1 };
    struct Row {
        int inner = 0;
    };

    float speed = 6;            // units/s; the player's; a comment with (parens) and a {
    char brace = '{';
    std::string label = "a ; { text";
    Vec3 offset{0, 1, 0};       // brace initialiser
    std::vector<Row> rows;
    Ref<Camera> cam = MakeCam(1, 2);
    int a = 1, b = 2;
    /* a block comment: float hidden = 1; */
    void Start() override;
    bool Ready() const { return speed > 0; }
    Routine Wait(float s);
    Sample() = default;

protected:
    int guarded = 0;

private:
    float secret = 1;
};
struct Plain : Component {
    int open = 1;
};
} // namespace nf
)";
    const std::vector<ComponentClass> found = DerivedClassesIn(h);
    fs::remove_all(dir);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "Sample");
    EXPECT_EQ(found[0].publicMembers,
              (std::vector<std::string>{"speed", "brace", "label", "offset", "rows", "cam", "a", "b"}));
    EXPECT_EQ(found[1].name, "Plain");
    EXPECT_EQ(found[1].publicMembers, std::vector<std::string>{"open"});
}

} // namespace
} // namespace nf
