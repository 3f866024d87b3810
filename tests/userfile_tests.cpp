// Reading a file a user named: what is read, and what is refused at once.

#include "main/userfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class UserFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/userfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + Folder + "'").c_str()); }
    std::string Write(const std::string &name, const std::string &text)
    {
        const std::string path = Folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Folder;
};

} // namespace

TEST_F(UserFile, ReadsARegularFileWholeAndThroughALink)
{
    const std::string text = "    2.0000    20.0000    15.0000\r\n";
    const std::string path = Write("pair.dat", text);
    TUserFileRead read = ReadUserFile(path, DataFileSizeLimit);
    EXPECT_EQ(read.Status, TUserFileRead::Ok);
    EXPECT_EQ(read.Text, text);
    ASSERT_EQ(symlink(path.c_str(), (Folder + "/link.dat").c_str()), 0);
    read = ReadUserFile(Folder + "/link.dat", DataFileSizeLimit);
    EXPECT_EQ(read.Text, text);
    EXPECT_EQ(ReadUserFile(Write("empty.dat", ""), 10).Status, TUserFileRead::Ok);
}

// Files the system makes up as they are read report a size of 0.
TEST_F(UserFile, ReadsAFileThatReportsNoSize)
{
    const TUserFileRead read = ReadUserFile("/proc/self/status", DataFileSizeLimit);
    ASSERT_EQ(read.Status, TUserFileRead::Ok) << read.Reason;
    EXPECT_NE(read.Text.find("Name:"), std::string::npos);
    EXPECT_EQ(ReadUserFile("/proc/self/status", 10).Reason,
              "it holds more than 10 bytes, far more than a data file (at most 10 bytes are read).");
}

TEST_F(UserFile, RefusesWhatIsNoDataFileAtOnce)
{
    ASSERT_EQ(mkfifo((Folder + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (Folder + "/zero").c_str()), 0);
    const struct
    {
        std::string Path;
        TUserFileRead::TStatus Status;
        std::string Reason;
    } cases[] = {
        {Folder + "/none.dat", TUserFileRead::Missing, ""},
        {Folder, TUserFileRead::Refused, "it is a folder."},
        {Folder + "/pipe", TUserFileRead::Refused, "it is not a regular file (a named pipe, a device or a socket)."},
        {Folder + "/zero", TUserFileRead::Refused, "it is not a regular file (a named pipe, a device or a socket)."},
        {Write("big.dat", std::string(11, '1')), TUserFileRead::Refused,
         "it holds 11 bytes, far more than a data file (at most 10 bytes are read)."},
    };
    for (const auto &c : cases) {
        const TUserFileRead read = ReadUserFile(c.Path, 10);
        EXPECT_EQ(read.Status, c.Status) << c.Path;
        EXPECT_EQ(read.Reason, c.Reason) << c.Path;
        EXPECT_TRUE(read.Text.empty()) << c.Path;
    }
    EXPECT_EQ(ReadUserFile(Write("ten.dat", std::string(10, '1')), 10).Status, TUserFileRead::Ok);
}

TEST_F(UserFile, AFileThatCannotBeOpenedSaysWhy)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const std::string path = Write("locked.dat", "1");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(ReadUserFile(path, 10).Reason, "Permission denied.");
}
