/*
 * make-sample-data --update: the four sample files are written where they
 * are missing or older than the tool, and a folder's other files and its
 * newer ones (a user's world files, names.rom, an edited empty.rom) are
 * left as they were.
 */
#include "support/editor_fixture.h"

#include "sample_data.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <utime.h>

namespace {

class SampleUpdateTest : public ::testing::Test {
  protected:
    void SetUp() override { dir = make_temp_folder(); }
    void TearDown() override { remove_folder(dir); }

    // Sets a file's change time to `seconds` since the epoch.
    void set_time(const std::string &name, time_t seconds) {
        struct utimbuf times = {seconds, seconds};
        ASSERT_EQ(utime((dir + "/" + name).c_str(), &times), 0);
    }

    std::string dir;
};

const std::vector<unsigned char> USER_BYTES = {'m', 'i', 'n', 'e'};

} // namespace

TEST_F(SampleUpdateTest, MissingAndOlderFilesAreWrittenNewerOnesKept) {
    ASSERT_EQ(write_sample_data(dir, DatFormat{}), "");
    std::vector<unsigned char> tiles = read_file(dir + "/qordata.dat");
    // A user's files beside the sample data, and their own empty.rom.
    ASSERT_TRUE(write_file(dir + "/castle.rom", std::vector<unsigned char>(68810, 7)));
    ASSERT_TRUE(write_file(dir + "/names.rom", std::vector<unsigned char>(32, 'n')));
    ASSERT_TRUE(write_file(dir + "/empty.rom", USER_BYTES));
    ASSERT_TRUE(write_file(dir + "/rope.dat", USER_BYTES));
    ASSERT_EQ(std::remove((dir + "/monsters.dat").c_str()), 0);
    // The tool was built at time 2000; rope.dat is older, empty.rom newer.
    const time_t built = 2000;
    timespec made = {built, 0};
    set_time("qordata.dat", built + 5);
    set_time("empty.rom", built);
    set_time("rope.dat", built - 1);

    std::vector<std::string> kept;
    ASSERT_EQ(update_sample_data(dir, DatFormat{}, &made, kept), "");
    EXPECT_EQ(kept, (std::vector<std::string>{"qordata.dat", "empty.rom"}));
    EXPECT_EQ(read_file(dir + "/empty.rom"), USER_BYTES);
    EXPECT_EQ(read_file(dir + "/qordata.dat"), tiles);
    EXPECT_EQ(read_file(dir + "/monsters.dat"), datafile_bytes(sample_monster_objects(), DatFormat{}));
    EXPECT_EQ(read_file(dir + "/rope.dat"), datafile_bytes(sample_panel_objects(), DatFormat{}));
    EXPECT_EQ(read_file(dir + "/castle.rom"), std::vector<unsigned char>(68810, 7));
    EXPECT_EQ(read_file(dir + "/names.rom"), std::vector<unsigned char>(32, 'n'));

    // Without --update every sample file is written again.
    kept.clear();
    ASSERT_EQ(update_sample_data(dir, DatFormat{}, nullptr, kept), "");
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(read_file(dir + "/empty.rom"), sample_default_name());
    EXPECT_EQ(read_file(dir + "/castle.rom"), std::vector<unsigned char>(68810, 7));
}

TEST_F(SampleUpdateTest, TheToolKeepsWhatItWroteOnASecondRunAndMakesTheFolder) {
    std::string tool = std::string(ROOMEDIT_BINARY_DIR) + "/make-sample-data";
    std::string folder = dir + "/new/sample";
    std::string first = tool + " " + folder + " --update > " + dir + "/first.txt";
    ASSERT_EQ(std::system(first.c_str()), 0);
    ASSERT_TRUE(write_file(folder + "/castle.rom", std::vector<unsigned char>(68810, 3)));
    std::string second = tool + " " + folder + " --update > " + dir + "/second.txt";
    ASSERT_EQ(std::system(second.c_str()), 0);
    std::vector<unsigned char> said = read_file(dir + "/second.txt");
    EXPECT_EQ(std::string(said.begin(), said.end()),
              "make-sample-data: kept in " + folder +
                  ", newer than this tool: qordata.dat monsters.dat rope.dat empty.rom\n");
    EXPECT_TRUE(read_file(dir + "/first.txt").empty());
    EXPECT_EQ(read_file(folder + "/castle.rom"), std::vector<unsigned char>(68810, 3));
    // A usage error is status 2.
    int status = std::system((tool + " " + folder + " --bogus 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}
