// The load-case file: what a hand-written file means, the round trip of a
// written one, and the faults that refuse a file with their line and reason.

#include "formats/loadcase.h"
#include "formats/userfile.h"

#include "tests/tempfolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class LoadCaseFile : public TTempFolderTest
{
};

TLoadCase Full()
{
    TLoadCase l;
    l.Power = 40;
    l.Speed = 1450;
    l.Life = 10000;
    l.ApplicationFactor = 1.3;
    l.DynamicFactor = 1.028;
    l.AccuracyGrade = 6;
    l.FaceLoadFactorContact = 1.087;
    l.TransverseLoadFactor = 1.1;
    l.MeshLoadFactor = 1.05;
    l.MinimumSafetyFactor = 1.6;
    l.Edition = TRatingEdition::Iso2006;
    l.LifeFactorAt1e10 = 0.85;
    l.Pinion.Material = TMaterialClass::NVNitrocarburized;
    l.Pinion.BendingStrength = 460;
    l.Pinion.RootRoughness = 3.67;
    l.Pinion.RimThickness = 7.5;
    l.Wheel.Material = TMaterialClass::GG;
    l.Wheel.BendingStrength = 0.1 + 0.2; // 0.30000000000000004
    l.Wheel.RootRoughness = 0;
    return l;
}

TEST(LoadCase, HandWrittenFile)
{
    // A BOM, comments, blank lines, tabs, CRLF and keys in any order.
    const std::string text = "\xEF\xBB\xBF# gearbox A, stage 1\r\n"
                             "\r\n"
                             "speed = 1450   # 1/min\r\n"
                             "\ttorque=263.5\n"
                             "life = 2e4\n"
                             "application-factor = 1.25\n"
                             "accuracy-grade = 7\n"
                             "face-load-factor = 1.2\n"
                             "wheel.material = NV-nitrided\n"
                             "wheel.sigma-f-lim = 370\n"
                             "wheel.root-roughness = 8\n"
                             "pinion.material = Eh\n"
                             "pinion.sigma-f-lim = 500\n"
                             "pinion.root-roughness = 40\n"
                             "pinion.rim-thickness = 12.5\n";
    const TLoadCaseRead read = ParseLoadCase(text);
    ASSERT_EQ(read.Status, TLoadCaseRead::Ok) << read.Line << ": " << read.Reason;
    TLoadCase expected;
    expected.Torque = 263.5;
    expected.Speed = 1450;
    expected.Life = 20000;
    expected.ApplicationFactor = 1.25;
    expected.AccuracyGrade = 7;
    expected.FaceLoadFactor = 1.2;
    expected.Pinion = {TMaterialClass::Eh, 500, 40, 12.5};
    expected.Wheel = {TMaterialClass::NVNitrided, 370, 8, UnsetValue};
    EXPECT_EQ(read.LoadCase, expected);
    // Not given: KFα and Kγ 1, SFmin 1.4, the 2019 edition, YNT 1 at 10¹⁰.
    EXPECT_EQ(read.LoadCase.TransverseLoadFactor, 1);
    EXPECT_EQ(read.LoadCase.MeshLoadFactor, 1);
    EXPECT_EQ(read.LoadCase.MinimumSafetyFactor, 1.4);
    EXPECT_EQ(read.LoadCase.Edition, TRatingEdition::Iso2019);
    EXPECT_EQ(read.LoadCase.LifeFactorAt1e10, 1);
    EXPECT_EQ(read.LoadCase.Power, UnsetValue);
    EXPECT_EQ(read.LoadCase.DynamicFactor, UnsetValue);
}

TEST(LoadCase, EveryMaterialName)
{
    const std::pair<const char *, TMaterialClass> names[] = {
        {"St", TMaterialClass::St},   {"V", TMaterialClass::V},   {"GGG", TMaterialClass::GGG},
        {"GTS", TMaterialClass::GTS}, {"Eh", TMaterialClass::Eh}, {"IF", TMaterialClass::IF},
        {"NT", TMaterialClass::NT},   {"NV-nitrided", TMaterialClass::NVNitrided},
        {"NV-nitrocarburized", TMaterialClass::NVNitrocarburized}, {"GG", TMaterialClass::GG}};
    for (const auto &[name, material] : names) {
        const TLoadCaseRead read = ParseLoadCase(std::string("pinion.material = ") + name + "\n");
        ASSERT_EQ(read.Status, TLoadCaseRead::Ok) << name;
        EXPECT_EQ(read.LoadCase.Pinion.Material, material) << name;
        TLoadCase l;
        l.Wheel.Material = material;
        EXPECT_NE(LoadCaseText(l).find(std::string("wheel.material = ") + name + "\n"), std::string::npos) << name;
    }
}

// Written and read again: the same load case, every number to the bit (the
// shortest text that reads back to the same double).
TEST(LoadCase, RoundTrip)
{
    TLoadCase byTorque = Full();
    byTorque.Power = UnsetValue;
    byTorque.Torque = 1.0 / 3;
    byTorque.DynamicFactor = UnsetValue;
    byTorque.FaceLoadFactorContact = UnsetValue;
    byTorque.FaceLoadFactor = 1 + DBL_EPSILON;
    TLoadCase extremes = Full();
    extremes.Power = DBL_MAX;
    extremes.Speed = DBL_TRUE_MIN;
    extremes.Life = 123456789.123456789;
    extremes.Pinion.RootRoughness = 40;
    extremes.Wheel.Material.reset();
    TLoadCase sparse;
    sparse.Speed = 3000;
    for (const TLoadCase &l : {Full(), byTorque, extremes, sparse, TLoadCase{}}) {
        const std::string text = LoadCaseText(l);
        const TLoadCaseRead read = ParseLoadCase(text);
        ASSERT_EQ(read.Status, TLoadCaseRead::Ok) << read.Line << ": " << read.Reason << "\n" << text;
        EXPECT_EQ(read.LoadCase, l) << text;
        EXPECT_EQ(LoadCaseText(read.LoadCase), text);
    }
    EXPECT_NE(LoadCaseText(Full()).find("wheel.sigma-f-lim = 0.30000000000000004\n"), std::string::npos);
    EXPECT_NE(LoadCaseText(byTorque).find("torque = 0.3333333333333333\n"), std::string::npos);
}

TEST_F(LoadCaseFile, WrittenThroughTheSaveRoutineAndReadBack)
{
    const std::string path = LoadCasePathOf(Folder + "/pair.dat");
    EXPECT_EQ(path, Folder + "/pair.load");
    ASSERT_EQ(WriteWholeFile(path, LoadCaseText(Full())), "");
    const TLoadCaseRead read = ReadLoadCaseFile(path);
    ASSERT_EQ(read.Status, TLoadCaseRead::Ok) << read.Reason;
    EXPECT_EQ(read.LoadCase, Full());
    EXPECT_EQ(ReadLoadCaseFile(Folder + "/none.load").Status, TLoadCaseRead::Missing);
}

// A file that is no load case is refused as a whole, line 0: a folder, a
// named pipe with no writer (must not block), a file past the size limit.
TEST_F(LoadCaseFile, RefusedFiles)
{
    const std::string folder = Folder + "/folder.load";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string pipe = Folder + "/pipe.load";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string big = Folder + "/big.load";
    std::string text = LoadCaseText(Full());
    text.append(LoadCaseSizeLimit + 1 - text.size(), '#');
    ASSERT_EQ(WriteWholeFile(big, text), "");
    ASSERT_EQ(ParseLoadCase(text).Status, TLoadCaseRead::Ok); // only its size is wrong
    for (const std::string &path : {folder, pipe, big}) {
        const TLoadCaseRead read = ReadLoadCaseFile(path);
        EXPECT_EQ(read.Status, TLoadCaseRead::Refused) << path;
        EXPECT_EQ(read.Line, 0) << path;
        EXPECT_FALSE(read.Reason.empty()) << path;
    }
}

struct TBad
{
    const char *Name;
    const char *Text;
    int Line;
    const char *Reason; // a part of it
};

const TBad BadFiles[] = {
    {"unknown key", "speed = 1450\nsped = 3\n", 2, "unknown key 'sped'"},
    {"gear key without gear", "material = St\n", 1, "unknown key 'material'"},
    {"load key with a gear", "pinion.speed = 1450\n", 1, "unknown key 'pinion.speed'"},
    {"no value", "speed = 1450\n\n# x\nlife =   # none\n", 4, "no value for life"},
    {"no equals", "speed 1450\n", 1, "no '='"},
    {"decimal comma", "speed = 1450\npower = 1,5\n", 2, "power = 1,5: not a number"},
    {"word", "life = long\n", 1, "life = long: not a number"},
    {"infinity", "power = inf\n", 1, "not a number"},
    {"not a number", "power = nan\n", 1, "not a number"},
    {"overflow", "power = 1e999\n", 1, "not a number"},
    {"plus sign", "power = +40\n", 1, "not a number"},
    {"trailing text", "power = 40 kW\n", 1, "not a number"},
    {"zero power", "power = 0\n", 1, "power = 0: out of range, it must be greater than 0 kW"},
    {"negative torque", "torque = -5\n", 1, "out of range, it must be greater than 0 N·m"},
    {"zero life", "speed = 1\nlife = 0\n", 2, "life = 0: out of range"},
    {"KA below 1", "application-factor = 0.99\n", 1, "at least 1"},
    {"grade 2", "accuracy-grade = 2\n", 1, "at least 3 and at most 11"},
    {"grade 12", "accuracy-grade = 12\n", 1, "at least 3 and at most 11"},
    {"grade 6.5", "accuracy-grade = 6.5\n", 1, "not a whole number"},
    {"rough root", "wheel.root-roughness = 40.5\n", 1, "at most 40 µm"},
    {"zero rim", "pinion.rim-thickness = 0\n", 1, "greater than 0 mm"},
    {"SFmin 0", "minimum-safety-factor = 0\n", 1, "greater than 0"},
    {"edition", "edition = 2008\n", 1, "2019 or 2006"},
    {"life line", "life-factor-at-1e10 = 0.9\n", 1, "1 or 0.85"},
    {"material", "wheel.material = steel\n", 1, "wheel.material = steel: not a material class"},
    {"material case", "wheel.material = nt\n", 1, "not a material class"},
    {"twice", "speed = 1450\nlife = 1\nspeed = 1450\n", 3, "speed is given twice (first on line 1)"},
    {"twice per gear", "pinion.sigma-f-lim = 4\nwheel.sigma-f-lim = 4\npinion.sigma-f-lim = 5\n", 3,
     "pinion.sigma-f-lim is given twice"},
    {"power and torque", "torque = 100\nspeed = 1\npower = 40\n", 3, "power and torque are both given"},
    {"both face load factors", "face-load-factor-contact = 1.1\nface-load-factor = 1.1\n", 2,
     "face-load-factor and face-load-factor-contact are both given"},
};

// Each fault refuses the file with its line and reason, and nothing of the
// file is loaded (the lines before the fault were good).
TEST(LoadCase, BadFilesAreRefusedWithLineAndReason)
{
    for (const TBad &bad : BadFiles) {
        const TLoadCaseRead read = ParseLoadCase(bad.Text);
        EXPECT_EQ(read.Status, TLoadCaseRead::Refused) << bad.Name;
        EXPECT_EQ(read.Line, bad.Line) << bad.Name << ": " << read.Reason;
        EXPECT_NE(read.Reason.find(bad.Reason), std::string::npos) << bad.Name << ": " << read.Reason;
        EXPECT_EQ(read.LoadCase, TLoadCase{}) << bad.Name;
    }
}

TEST(LoadCase, PathBesideTheDataFile)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/home/a/pair.dat", "/home/a/pair.load"},
        {"pair.dat", "pair.load"},
        {"/home/a.b/pair", "/home/a.b/pair.load"},
        {"/home/a/pair.txt", "/home/a/pair.txt.load"},
        {"/home/a/.dat", "/home/a/.dat.load"},
        {"/home/a/pair.dat.dat", "/home/a/pair.dat.load"},
    };
    for (const auto &[data, load] : cases)
        EXPECT_EQ(LoadCasePathOf(data), load) << data;
}

} // namespace
