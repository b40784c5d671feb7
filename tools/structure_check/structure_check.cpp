/*
 * structure-check: the build's own look at how the source files depend on
 * each other, so that the shape the folders promise cannot wear away.
 *
 * A file here is a unit: a .cpp and its .h are one.  One unit depends on
 * another when it includes the other's header, or when its object file
 * uses a symbol the other's defines (nm).  Three rules:
 *
 *   - an include is spelled from a layer's folder ("world/world.h",
 *     "editor/base/loop_steps.h") or names a file beside the includer; a
 *     spelling with "..", an absolute path or a macro reaches round the
 *     layer views, and is refused;
 *   - no circle of units inside one folder;
 *   - a folder the rules name depends only on itself and the folders its
 *     rule lists (the layers and the editor's sub-folders below it).
 *
 * Run before anything is compiled with sources only (the include rules),
 * and once the libraries are built with their objects (the calls too).
 *
 *   structure-check --root DIR --rules FILE [--scan FOLDER]...
 *                   [--objects FILE --nm NM] [--stamp FILE]
 *
 * The rules file has a line "FOLDER: ALLOWED..." a folder, paths from DIR;
 * the objects file one object file a line, each with its depfile (OBJ.d,
 * which names the source first).  Exit status 0 when every rule holds, 1
 * with every fault on stderr, 2 on a usage or reading fault.
 */
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

enum { STATUS_OK = 0, STATUS_FAULTS = 1, STATUS_USAGE = 2 };

// One reason a unit depends on another, in words for a fault message.
struct Edge {
    std::string to;  // the unit depended on
    std::string why; // "file:line includes X" or "file uses f() of Y"
};

struct Check {
    fs::path root;
    std::vector<std::string> scan;                       // folders walked for sources
    std::map<std::string, std::set<std::string>> rules;  // folder -> folders it may use
    std::map<std::string, std::vector<Edge>> edges;      // unit -> what it depends on
    std::set<std::string> units;
    std::vector<std::string> faults;
};

// ---------------------------------------------------------------------------
// Units and folders
// ---------------------------------------------------------------------------

// "src/editor/base/modifier_keys.cpp" -> "src/editor/base/modifier_keys".
static std::string unit_of(const std::string &path) {
    fs::path p(path);
    return (p.parent_path() / p.stem()).generic_string();
}

static std::string folder_of(const std::string &unit) { return fs::path(unit).parent_path().generic_string(); }

static bool is_source(const fs::path &p) {
    std::string e = p.extension().string();
    return e == ".cpp" || e == ".h" || e == ".cc" || e == ".hpp";
}

// `path` from the root, or "" when it lies outside it.
static std::string from_root(const Check &c, const fs::path &path) {
    std::error_code ec;
    fs::path canon = fs::weakly_canonical(path, ec);
    if (ec)
        return "";
    fs::path rel = canon.lexically_relative(fs::weakly_canonical(c.root));
    std::string s = rel.generic_string();
    if (s.empty() || s.rfind("..", 0) == 0)
        return "";
    return s;
}

static void add_edge(Check &c, const std::string &from, const std::string &to, const std::string &why) {
    if (from == to)
        return;
    c.edges[from].push_back({to, why});
}

// ---------------------------------------------------------------------------
// Includes
// ---------------------------------------------------------------------------

// Whether a spelled include has a ".." part.
static bool climbs(const std::string &spelled) {
    for (const auto &part : fs::path(spelled))
        if (part == "..")
            return true;
    return false;
}

// The file an include names, tried where the compiler would find it: beside
// the includer (quoted only), then from each scanned folder (the layer
// views and the tools' folder are spelled from there).  "" when it is none
// of the tree's (a system header).
static std::string resolve(const Check &c, const fs::path &includer, const std::string &spelled, bool quoted) {
    std::vector<fs::path> tries;
    if (quoted)
        tries.push_back(includer.parent_path() / spelled);
    for (const auto &folder : c.scan)
        tries.push_back(c.root / folder / spelled);
    for (const auto &t : tries)
        if (fs::is_regular_file(t))
            return from_root(c, t);
    return "";
}

// The include lines of one source file: refuses the spellings that reach
// round the views, and notes an edge for each of the tree's files.
static void read_includes(Check &c, const fs::path &file, const std::string &name) {
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#')
            continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line.compare(i, 7, "include") != 0)
            continue;
        i = line.find_first_not_of(" \t", i + 7);
        std::string where = name + ":" + std::to_string(number);
        if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) {
            c.faults.push_back(where + ": an include named by a macro: spell the file itself");
            continue;
        }
        char close = line[i] == '"' ? '"' : '>';
        size_t end = line.find(close, i + 1);
        if (end == std::string::npos)
            continue;
        std::string spelled = line.substr(i + 1, end - i - 1);
        if (!spelled.empty() && spelled[0] == '/') {
            c.faults.push_back(where + ": includes \"" + spelled +
                               "\" by an absolute path: spell it from its layer's folder");
            continue;
        }
        if (climbs(spelled)) {
            c.faults.push_back(where + ": includes \"" + spelled +
                               "\" through \"..\": spell it from its layer's folder, which this "
                               "layer's view must hold");
            continue;
        }
        std::string target = resolve(c, file, spelled, close == '"');
        if (!target.empty())
            add_edge(c, unit_of(name), unit_of(target), where + " includes \"" + spelled + "\"");
    }
}

static void read_sources(Check &c) {
    for (const auto &folder : c.scan) {
        fs::path top = c.root / folder;
        if (!fs::is_directory(top))
            continue;
        for (const auto &entry : fs::recursive_directory_iterator(top)) {
            if (!entry.is_regular_file() || !is_source(entry.path()))
                continue;
            std::string name = from_root(c, entry.path());
            c.units.insert(unit_of(name));
            read_includes(c, entry.path(), name);
        }
    }
}

// ---------------------------------------------------------------------------
// Symbols
// ---------------------------------------------------------------------------

static std::string demangled(const std::string &symbol) {
    int status = 0;
    char *text = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !text)
        return symbol;
    std::string out = text;
    std::free(text);
    return out;
}

// A symbol as a reader knows it: "read_tmx_map()" for a function, without
// the argument types that can run to a line of their own.
static std::string short_name(const std::string &symbol) {
    std::string name = demangled(symbol);
    size_t open = name.find('(');
    return open == std::string::npos ? name : name.substr(0, open) + "()";
}

// The source an object was compiled from: the first file its depfile names.
static std::string source_of_object(const std::string &object) {
    std::ifstream in(object + ".d");
    std::string word;
    bool past_target = false;
    while (in >> word) {
        if (!past_target) {
            past_target = word.back() == ':';
            continue;
        }
        if (word != "\\")
            return word;
    }
    return "";
}

struct ObjectSymbols {
    std::string unit;
    std::vector<std::string> defined, used;
};

// nm's portable listing of every object at once (one run, each line named
// by its object): global definitions (weak and unique ones, which every
// user of an inline function holds, left out) and undefined symbols.
static bool read_symbols(const std::string &nm, const std::vector<std::string> &objects,
                         std::map<std::string, ObjectSymbols> &out) {
    std::string command = nm + " -P -A";
    for (const auto &o : objects)
        command += " '" + o + "'";
    command += " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line = buffer;
        size_t colon = line.find(": ");
        if (colon == std::string::npos)
            continue;
        auto object = out.find(line.substr(0, colon));
        std::istringstream rest(line.substr(colon + 2));
        std::string symbol, type;
        if (object == out.end() || !(rest >> symbol >> type) || type.size() != 1)
            continue;
        char t = type[0];
        if (t == 'U')
            object->second.used.push_back(symbol);
        else if (std::strchr("TDBRGSC", t))
            object->second.defined.push_back(symbol);
    }
    return pclose(pipe) == 0;
}

static bool read_objects(Check &c, const std::string &list, const std::string &nm) {
    std::ifstream in(list);
    if (!in) {
        std::cerr << "structure-check: cannot read " << list << "\n";
        return false;
    }
    std::map<std::string, ObjectSymbols> by_object;
    std::vector<std::string> objects;
    std::set<std::string> seen; // a source built into two targets counts once
    std::string object;
    while (std::getline(in, object)) {
        if (object.empty())
            continue;
        std::string source = from_root(c, source_of_object(object));
        if (source.empty()) {
            std::cerr << "structure-check: no source of the tree named in " << object << ".d\n";
            return false;
        }
        if (!seen.insert(source).second)
            continue;
        by_object[object].unit = unit_of(source);
        objects.push_back(object);
    }
    if (!objects.empty() && !read_symbols(nm, objects, by_object)) {
        std::cerr << "structure-check: " << nm << " could not read the objects of " << list << "\n";
        return false;
    }
    std::map<std::string, std::set<std::string>> definers;
    for (const auto &[name, o] : by_object)
        for (const auto &s : o.defined)
            definers[s].insert(o.unit);
    for (const auto &[name, o] : by_object) {
        c.units.insert(o.unit);
        for (const auto &s : o.used) {
            auto d = definers.find(s);
            if (d == definers.end())
                continue;
            for (const auto &to : d->second)
                add_edge(c, o.unit, to, o.unit + " uses " + short_name(s) + " of " + to);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The rules
// ---------------------------------------------------------------------------

static bool read_rules(Check &c, const std::string &file) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "structure-check: cannot read " << file << "\n";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos)
            continue;
        std::set<std::string> &allowed = c.rules[line.substr(0, colon)];
        std::istringstream rest(line.substr(colon + 1));
        std::string folder;
        while (rest >> folder)
            allowed.insert(folder);
    }
    return true;
}

// A folder's units that depend on each other round a circle: for each
// strongly connected group of more than one, one circle through it.
static void find_circles(Check &c) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> on_stack;
    int next = 0;
    std::function<void(const std::string &)> visit = [&](const std::string &u) {
        index[u] = low[u] = next++;
        stack.push_back(u);
        on_stack.insert(u);
        for (const auto &e : c.edges[u]) {
            if (folder_of(e.to) != folder_of(u))
                continue;
            if (!index.count(e.to)) {
                visit(e.to);
                low[u] = std::min(low[u], low[e.to]);
            } else if (on_stack.count(e.to)) {
                low[u] = std::min(low[u], index[e.to]);
            }
        }
        if (low[u] != index[u])
            return;
        std::set<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            on_stack.erase(w);
            group.insert(w);
        } while (w != u);
        if (group.size() < 2)
            return;
        // One way round, from u back to u inside the group (breadth first).
        std::map<std::string, const Edge *> came_by;
        std::map<std::string, std::string> came_from;
        std::vector<std::string> queue{u};
        const Edge *closing = nullptr;
        std::string last;
        for (size_t q = 0; q < queue.size() && !closing; q++)
            for (const auto &e : c.edges[queue[q]]) {
                if (!group.count(e.to))
                    continue;
                if (e.to == u) {
                    closing = &e;
                    last = queue[q];
                    break;
                }
                if (!came_by.count(e.to)) {
                    came_by[e.to] = &e;
                    came_from[e.to] = queue[q];
                    queue.push_back(e.to);
                }
            }
        std::vector<std::string> steps{closing->why};
        for (std::string at = last; at != u; at = came_from[at])
            steps.push_back(came_by[at]->why);
        std::reverse(steps.begin(), steps.end());
        std::string text = "a circle of " + std::to_string(group.size()) + " files in " + folder_of(u) + " (";
        for (const auto &g : group)
            text += (g == *group.begin() ? "" : " ") + fs::path(g).filename().string();
        text += "), one way round:";
        for (const auto &s : steps)
            text += "\n    " + s;
        c.faults.push_back(text);
    };
    for (const auto &u : c.units)
        if (!index.count(u))
            visit(u);
}

// Dependencies from a folder the rules name on one its rule does not list.
static void find_upward(Check &c) {
    for (const auto &[unit, list] : c.edges) {
        auto rule = c.rules.find(folder_of(unit));
        if (rule == c.rules.end())
            continue;
        std::set<std::string> told; // one fault per folder reached
        for (const auto &e : list) {
            std::string to = folder_of(e.to);
            if (to == rule->first || rule->second.count(to) || !c.rules.count(to) || !told.insert(to).second)
                continue;
            c.faults.push_back(e.why + ": " + rule->first + " builds only on what is below it, and " + to +
                               " is not");
        }
    }
}

// ---------------------------------------------------------------------------

int main(int argc, char **argv) {
    Check c;
    std::string rules, objects, nm = "nm", stamp;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--root")
            c.root = value;
        else if (flag == "--rules")
            rules = value;
        else if (flag == "--scan")
            c.scan.push_back(value);
        else if (flag == "--objects")
            objects = value;
        else if (flag == "--nm")
            nm = value;
        else if (flag == "--stamp")
            stamp = value;
        else {
            std::cerr << "structure-check: unknown option " << flag << "\n";
            return STATUS_USAGE;
        }
    }
    if (argc % 2 == 0 || c.root.empty() || rules.empty() || c.scan.empty()) {
        std::cerr << "usage: structure-check --root DIR --rules FILE --scan FOLDER... "
                     "[--objects FILE --nm NM] [--stamp FILE]\n";
        return STATUS_USAGE;
    }
    if (!read_rules(c, rules))
        return STATUS_USAGE;
    read_sources(c);
    if (!objects.empty() && !read_objects(c, objects, nm))
        return STATUS_USAGE;
    find_circles(c);
    find_upward(c);
    for (const auto &f : c.faults)
        std::cerr << "structure-check: " << f << "\n";
    if (!c.faults.empty())
        return STATUS_FAULTS;
    if (!stamp.empty())
        std::ofstream(stamp) << "every rule holds\n";
    return STATUS_OK;
}
