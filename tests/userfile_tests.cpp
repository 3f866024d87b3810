// Reading a file a user named: what is read, and what is refused at once;
// writing one: where it lands, what is refused, and what a failure leaves.

#include "formats/userfile.h"
#include "tests/filesizelimit.h"

#include "tests/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class UserFile : public TTempFolderTest
{
protected:
    std::string Write(const std::string &name, const std::string &text)
    {
        const std::string path = Folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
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

namespace {

std::string Contents(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The names in folder, hidden ones included, sorted.
std::vector<std::string> Listing(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t Umask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

// A write lands in the file the name leads to, links followed to a regular
// file only, and keeps the permissions of the file it replaces.
TEST_F(UserFile, WritesWholeFilesWhereTheNameLeads)
{
    const std::string old = Write("old.pdf", "old");
    ASSERT_EQ(chmod(old.c_str(), 0640), 0);
    ASSERT_EQ(mkdir((Folder + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(symlink("../old.pdf", (Folder + "/sub/link.pdf").c_str()), 0);
    ASSERT_EQ(symlink("sub/link.pdf", (Folder + "/chain.pdf").c_str()), 0);
    const struct
    {
        std::string Name, Lands;
        mode_t Mode;
    } cases[] = {
        {Folder + "/new.pdf", Folder + "/new.pdf", 0666 & ~Umask()},
        {old, old, 0640},
        {Folder + "/sub/link.pdf", old, 0640},
        {Folder + "/chain.pdf", old, 0640},
    };
    for (const auto &c : cases) {
        const std::string text = "written to " + c.Name;
        EXPECT_EQ(WriteWholeFile(c.Name, text), "") << c.Name;
        EXPECT_EQ(Contents(c.Lands), text) << c.Name;
        struct stat status {};
        ASSERT_EQ(stat(c.Lands.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.Mode) << c.Name;
    }
    struct stat link {};
    ASSERT_EQ(lstat((Folder + "/chain.pdf").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(Listing(Folder), (std::vector<std::string>{"chain.pdf", "new.pdf", "old.pdf", "sub"}));
}

// What a new file renamed over it would replace, or what a link leads to
// instead of a regular file, is refused and left as it was.
TEST_F(UserFile, RefusesToWriteOverWhatIsNoRegularFile)
{
    ASSERT_EQ(mkfifo((Folder + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("pipe", (Folder + "/to-pipe").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (Folder + "/to-nothing").c_str()), 0);
    ASSERT_EQ(mkdir((Folder + "/folder").c_str(), 0700), 0);
    const std::string notRegular = "it is not a regular file (a named pipe, a device or a socket)";
    std::vector<std::pair<std::string, std::string>> cases = {
        {Folder + "/pipe", notRegular},
        {Folder + "/to-pipe", notRegular},
        {Folder + "/folder", "it is a folder"},
        {Folder + "/to-nothing", "it is a link to " + Folder + "/nowhere, which does not exist"},
        {Folder + "/missing/x.pdf", "No such file or directory"},
    };
    // A device node of the test's own: a failure here must not replace a system's device.
    if (mknod((Folder + "/null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        ASSERT_EQ(symlink("null", (Folder + "/to-device").c_str()), 0);
        cases.emplace_back(Folder + "/to-device", notRegular);
    }
    const std::vector<std::string> before = Listing(Folder);
    for (const auto &[name, problem] : cases)
        EXPECT_EQ(WriteWholeFile(name, "report"), problem) << name;
    EXPECT_EQ(Listing(Folder), before);
    struct stat status {};
    ASSERT_EQ(stat((Folder + "/pipe").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    if (stat((Folder + "/null").c_str(), &status) == 0) {
        EXPECT_TRUE(S_ISCHR(status.st_mode));
    }
}

// Files beside the target under the names a fixed temporary name would have
// (a named pipe, a user's file, a link to another file) are not touched.
TEST_F(UserFile, TemporaryFilesTakeNoExistingName)
{
    const std::string victim = Write("victim.txt", "the user's own");
    ASSERT_EQ(mkfifo((Folder + "/out.pdf.part").c_str(), 0600), 0);
    ASSERT_EQ(symlink("victim.txt", (Folder + "/out.pdf.tmp").c_str()), 0);
    Write(".out.pdf", "hidden");
    Write("out.pdf~", "backup");
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(WriteWholeFile(Folder + "/out.pdf", "report " + std::to_string(i)), "");
    EXPECT_EQ(Contents(Folder + "/out.pdf"), "report 19");
    EXPECT_EQ(Contents(victim), "the user's own");
    EXPECT_EQ(Contents(Folder + "/.out.pdf"), "hidden");
    EXPECT_EQ(Listing(Folder),
              (std::vector<std::string>{".out.pdf", "out.pdf", "out.pdf.part", "out.pdf.tmp", "out.pdf~", "victim.txt"}));
}

// What writing 1000 bytes over path says under a file size limit of 100.
std::string WriteUnderFileSizeLimit(const std::string &path)
{
    const TFileSizeLimit limit(100);
    return WriteWholeFile(path, std::string(1000, 'x'));
}

// A write that fails half-way (a file size limit, as a full disk) keeps the
// old file byte for byte, leaves no temporary file and says why; with the
// program's own handling of the limit's signal, which would otherwise end it.
TEST_F(UserFile, AFailingWriteKeepsTheOldFile)
{
    const std::string path = Write("kept.dat", "the old data file");
    IgnoreFileSizeSignal();
    const std::string problem = WriteUnderFileSizeLimit(path);
    EXPECT_EQ(problem, "File too large");
    EXPECT_EQ(Contents(path), "the old data file");
    EXPECT_EQ(Listing(Folder), std::vector<std::string>{"kept.dat"});
}

// Names of the longest length the system allows (255 bytes, also when the
// letters take two bytes each) are written, replaced and, on failure, kept as
// they were; no temporary file is left beside them either way.
TEST_F(UserFile, WritesUnderTheLongestNames)
{
    std::string umlauts;
    while (umlauts.size() < 254)
        umlauts += "\xC3\xBC";
    const std::string names[] = {
        std::string(246, 'p') + ".dat", // 250 characters
        std::string(251, 'p') + ".dat", // 255 bytes
        umlauts + "x",                  // 255 bytes in 128 characters
    };
    IgnoreFileSizeSignal();
    for (const std::string &name : names) {
        ASSERT_LE(name.size(), 255u);
        const std::string path = Folder + "/" + name;
        EXPECT_EQ(WriteWholeFile(path, "first"), "") << name.size();
        EXPECT_EQ(WriteWholeFile(path, "second"), "") << name.size();
        EXPECT_EQ(Contents(path), "second") << name.size();
        EXPECT_EQ(Listing(Folder), std::vector<std::string>{name});

        const std::string problem = WriteUnderFileSizeLimit(path);
        EXPECT_EQ(problem, "File too large") << name.size();
        EXPECT_EQ(Contents(path), "second") << name.size();
        EXPECT_EQ(Listing(Folder), std::vector<std::string>{name});
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
}
