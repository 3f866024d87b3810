// The check of the on-demand module's file before it is mapped: copies of the
// real module cut at the places an interrupted copy may end, and files that
// are no module of this program at all.

#include "main/ondemand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Bytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ModuleFile : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kelvo-module-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
        Module = Bytes(KELVO_ONDEMAND_MODULE_FILE);
        ASSERT_GT(Module.size(), sizeof Header);
        std::memcpy(&Header, Module.data(), sizeof Header);
    }
    void TearDown() override
    {
        unlink(Path().c_str());
        rmdir(Folder.c_str());
    }
    std::string Path() const { return Folder + "/libkelvo-ondemand.so"; }
    std::string Written(const std::string &bytes) const
    {
        std::ofstream(Path(), std::ios::binary | std::ios::trunc) << bytes;
        return Path();
    }
    std::string Folder;
    std::string Module;
    ElfW(Ehdr) Header{};
};

TEST_F(ModuleFile, TheBuiltModulePasses) { EXPECT_EQ(ModuleFileProblem(Written(Module)), ""); }

TEST_F(ModuleFile, EveryCutIsRefused)
{
    // Where the code lies and where the last section's bytes end, read from
    // the headers here rather than taken from the check.
    std::size_t codeMiddle = 0;
    for (unsigned i = 0; i < Header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, Module.data() + Header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X))
            codeMiddle = segment.p_offset + segment.p_filesz / 2;
    }
    ASSERT_GT(codeMiddle, 0u);
    const struct
    {
        const char *Where;
        std::size_t Length;
    } cuts[] = {
        {"empty", 0},
        {"inside the ELF header", 40},
        {"just after the ELF header", sizeof Header},
        {"inside the program headers", Header.e_phoff + Header.e_phnum * Header.e_phentsize / 2},
        {"just after the program headers", Header.e_phoff + Header.e_phnum * Header.e_phentsize},
        {"in the middle of the code", codeMiddle},
        {"inside the section headers", Header.e_shoff + Header.e_shentsize},
        {"one byte short of the end", Module.size() - 1},
    };
    for (const auto &cut : cuts) {
        SCOPED_TRACE(cut.Where);
        const std::string problem = ModuleFileProblem(Written(Module.substr(0, cut.Length)));
        EXPECT_EQ(problem.rfind("it is cut short: it has " + std::to_string(cut.Length) + " bytes", 0), 0u) << problem;
    }
    // The section headers end the file: the whole length is what they need.
    EXPECT_EQ(Header.e_shoff + Header.e_shnum * Header.e_shentsize, Module.size());
    EXPECT_EQ(ModuleFileProblem(Written(Module.substr(0, Module.size() - 1))),
              "it is cut short: it has " + std::to_string(Module.size() - 1) + " bytes where its headers need " +
                  std::to_string(Module.size()));
}

// A segment or section said to reach past the end, with every table intact.
TEST_F(ModuleFile, AnExtentPastTheEndIsRefused)
{
    std::string stretched = Module;
    auto *sections = reinterpret_cast<ElfW(Shdr) *>(stretched.data() + Header.e_shoff);
    unsigned stretchedSection = 0;
    for (unsigned i = 1; i < Header.e_shnum; ++i)
        if (sections[i].sh_type != SHT_NOBITS && sections[i].sh_size > 0) {
            sections[i].sh_size = stretched.size() - sections[i].sh_offset + 1;
            stretchedSection = i;
            break;
        }
    ASSERT_GT(stretchedSection, 0u);
    EXPECT_EQ(ModuleFileProblem(Written(stretched)),
              "it is cut short: it has " + std::to_string(Module.size()) + " bytes where its headers need " +
                  std::to_string(Module.size() + 1));

    // A section without bytes in the file (.bss) may reach anywhere.
    sections[stretchedSection].sh_type = SHT_NOBITS;
    EXPECT_EQ(ModuleFileProblem(Written(stretched)), "");

    std::string segment = Module;
    auto *segments = reinterpret_cast<ElfW(Phdr) *>(segment.data() + Header.e_phoff);
    for (unsigned i = 0; i < Header.e_phnum; ++i)
        if (segments[i].p_type == PT_LOAD && segments[i].p_offset > 0) {
            segments[i].p_filesz = ~0ull - segments[i].p_offset + 1; // wraps around 64 bits
            break;
        }
    EXPECT_EQ(ModuleFileProblem(Written(segment)), "its headers are damaged");
}

TEST_F(ModuleFile, WhatIsNoModuleOfThisMachineIsRefused)
{
    const auto changed = [this](const std::function<void(ElfW(Ehdr) &)> &change) {
        std::string other = Module;
        change(*reinterpret_cast<ElfW(Ehdr) *>(other.data()));
        return Written(other);
    };
    EXPECT_EQ(ModuleFileProblem(changed([](ElfW(Ehdr) &h) { h.e_machine = h.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64; })),
              "it is no shared library of this machine");
    EXPECT_EQ(ModuleFileProblem(changed([](ElfW(Ehdr) &h) {
                  h.e_ident[EI_CLASS] = h.e_ident[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64;
              })),
              "it is no shared library of this machine");
    EXPECT_EQ(ModuleFileProblem(changed([](ElfW(Ehdr) &h) { h.e_type = ET_EXEC; })),
              "it is no shared library of this machine");
    EXPECT_EQ(ModuleFileProblem(Written(std::string(Module.size(), 'x'))), "it is no shared library of this machine");
    EXPECT_EQ(ModuleFileProblem(Folder + "/missing.so"), std::strerror(ENOENT));

    // A named pipe is refused at once, without waiting for a writer.
    unlink(Path().c_str());
    ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
    EXPECT_EQ(ModuleFileProblem(Path()), "it is no regular file");
}

} // namespace
