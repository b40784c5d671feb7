/*
 * Completing a typed file name (see name_completion.h): the folder's names
 * read once per Tab, in no particular order, the common beginning of those
 * that fit.
 */
#include "name_completion.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

enum { FIRST_TYPED = 32, LAST_TYPED = 126 };

// ---------------------------------------------------------------------------
// The candidates
// ---------------------------------------------------------------------------

// Whether an entry could hold `name`: printable ASCII only.
static bool typeable(const std::string &name) {
    for (unsigned char c : name)
        if (c < FIRST_TYPED || c > LAST_TYPED)
            return false;
    return true;
}

// The names in `folder` ("" for the current one) beginning with `start`.
static std::vector<std::string> names_beginning(const std::string &folder, const std::string &start) {
    std::vector<std::string> names;
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (const dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (name[0] == '.' && (start.empty() || start[0] != '.'))
            continue;
        if (name.compare(0, start.size(), start) == 0 && typeable(name))
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

// How many bytes every name shares from the start.
static size_t common_length(const std::vector<std::string> &names) {
    size_t n = names[0].size();
    for (const std::string &name : names) {
        size_t i = 0;
        while (i < n && i < name.size() && name[i] == names[0][i])
            i++;
        n = i;
    }
    return n;
}

// ---------------------------------------------------------------------------
// Completing
// ---------------------------------------------------------------------------

std::string complete_file_name(const std::string &typed, size_t limit) {
    size_t slash = typed.rfind('/');
    std::string folder = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
    std::string start = slash == std::string::npos ? typed : typed.substr(slash + 1);
    std::vector<std::string> names = names_beginning(folder, start);
    if (names.empty())
        return typed;
    std::string completed = folder + names[0].substr(0, common_length(names));
    if (names.size() == 1) {
        struct stat st;
        if (stat(completed.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            completed += "/";
    }
    return completed.size() <= limit ? completed : typed;
}
