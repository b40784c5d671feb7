/*
 * Tab in a file name: the name completed from the files of its folder, as
 * far as the candidates agree, and in the entry itself.
 */
#include "support/editor_fixture.h"
#include "support/entry_keys.h"
#include "support/screen_text.h"

#include "editor/base/text_entry.h"
#include "world/name_completion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// An empty file at `path`.
void touch(const std::string &path) {
    int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << path;
    close(fd);
}

// The folder the cases complete in.
void make_names() {
    ASSERT_EQ(mkdir("w", 0755), 0);
    ASSERT_EQ(mkdir("w/levels", 0755), 0);
    for (const char *name : {"w/castle-new.rom", "w/castle-old.rom", "w/cave.rom", "w/.hidden.rom",
                             "w/caf\xc3\xa9.rom", "w/levels/keep.rom", "w/tab\tname"})
        touch(name);
}

} // namespace

TEST_F(EditorTest, TabCompletesAsFarAsTheFolderAgrees) {
    make_names();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char *typed;
        size_t limit;
        const char *completed;
    };
    const std::vector<Case> cases = {
        {"w/castle-n", 255, "w/castle-new.rom"},
        {"w/cas", 255, "w/castle-"},            // two candidates: as far as they agree
        {"w/cav", 255, "w/cave.rom"},
        {"w/ca", 255, "w/ca"},                  // castle-*, cave: nothing further in common
        {"w/lev", 255, "w/levels/"},            // a folder gets its slash
        {"w/levels/", 255, "w/levels/keep.rom"},
        {"w/x", 255, "w/x"},                    // nothing begins so
        {"w/.h", 255, "w/.hidden.rom"},         // hidden names only when asked for
        {"w/caf", 255, "w/caf"},                // a name no entry can type is none
        {"w/tab", 255, "w/tab"},                // nor one with a control character
        {"w/castle-n", 15, "w/castle-n"},       // too long for the entry: as typed
        {"w/castle-n", 16, "w/castle-new.rom"},
        {"nowhere/c", 255, "nowhere/c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(complete_file_name(c.typed, c.limit), c.completed);
    }
}

TEST_F(EditorTest, TabInAFileNameCompletesItAndInARoomNameAddsNothing) {
    make_names();
    ASSERT_FALSE(HasFatalFailure());
    const int tab = (KEY_TAB << 8) | 9;
    script_type((KEY_S << 8) | 's');
    entry_keys(std::vector<int>{key_of('w'), key_of('/'), key_of('c'), key_of('a'), key_of('s'), tab,
                                key_of('n'), tab, enter_key()});
    ASSERT_TRUE(type_file_name("Type file name"));
    EXPECT_STREQ(typed_file_name, "w/castle-new.rom");

    script_type((KEY_N << 8) | 'n');
    entry_keys(std::vector<int>{key_of('w'), key_of('/'), key_of('c'), tab, enter_key()});
    unsigned char name[ROOM_NAME_KEYS];
    ASSERT_TRUE(type_room_name(name));
    EXPECT_EQ(std::string((const char *)name, ROOM_NAME_KEYS), "w/c" + std::string(ROOM_NAME_KEYS - 3, ' '));
}
