/*
 * Datafile names that do not name a regular file - a pipe, a folder, a
 * link to a device: start-up refuses them with one line, at once.  (A pipe
 * used to hang start-up for ever, waiting for a writer.)
 */
#include "support/editor_fixture.h"

#include "assets/datafile_check.h"
#include "assets/datafiles.h"
#include "editor/loop/startup.h"

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DatafileKindTest : public EditorTest {
  protected:
    bool open_at_setup() override { return false; }
};

} // namespace

TEST_F(DatafileKindTest, NamesOfWhatIsNoFileStopStartUpAtOnce) {
    struct Case {
        const char *what, *name;
        std::function<int(const char *)> make;
        const char *message;
    };
    const Case cases[] = {
        {"a pipe", "qordata.dat", [](const char *n) { return mkfifo(n, 0644); },
         "qordata.dat: not a regular file"},
        {"a folder", "monsters.dat", [](const char *n) { return mkdir(n, 0755); },
         "monsters.dat: a folder, not a datafile"},
        {"a link to a device", "rope.dat", [](const char *n) { return symlink("/dev/zero", n); },
         "rope.dat: not a regular file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> sample = read_file(c.name);
        ASSERT_FALSE(sample.empty());
        ASSERT_EQ(unlink(c.name), 0);
        ASSERT_EQ(c.make(c.name), 0);

        EXPECT_EQ(load_datafiles("", NEED_ALL), c.message);
        testing::internal::CaptureStderr();
        EXPECT_EQ(open_editor(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("roomedit: ") + c.message + "\n");
        EXPECT_EQ(tile_data, nullptr);

        ASSERT_EQ(std::remove(c.name), 0);
        ASSERT_TRUE(write_file(c.name, sample));
    }
    EXPECT_EQ(open_editor(), 0);
}
