// Feeds arbitrary bytes to the data file reader and, when it accepts them,
// checks that writing the items and reading them back keeps them to four
// decimals, and that the calculation on them either gives finite factors of
// gears in mesh or fails with a message naming its step. The same bytes taken as 24 raw doubles check the writer on values
// no text would produce (denormals, NaN, the largest doubles).

#include "gear/calculation.h"
#include "formats/datafile.h"
#include "formats/datafileinput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Every field is padded to 10 characters or wider without padding, holds a
// number with exactly four decimals, and fields are separated by one space,
// lines ended by CR LF.
bool HasFileLayout(const std::string &text)
{
    static constexpr int LineSizes[] = {3, 4, 3, 4, 3, 4, 3};
    std::size_t pos = 0;
    for (const int count : LineSizes) {
        for (int i = 0; i < count; ++i) {
            const std::size_t start = pos;
            while (pos < text.size() && text[pos] == ' ')
                ++pos;
            const std::size_t number = pos;
            if (pos < text.size() && text[pos] == '-')
                ++pos;
            const std::size_t integer = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
                ++pos;
            if (pos == integer || pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
            for (int d = 0; d < 4; ++d, ++pos)
                if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
                    return false;
            const std::size_t width = pos - start;
            if (number > start ? width != 10 : width < 10)
                return false;
            const char *separator = i + 1 < count ? " " : "\r\n";
            const std::size_t length = std::strlen(separator);
            if (text.compare(pos, length, separator) != 0)
                return false;
            pos += length;
        }
    }
    return pos == text.size();
}

// Writes the items, reads them back and checks each is within half a unit of
// the fourth decimal (plus the rounding to the nearest double), and that
// writing again gives the same bytes. Values that are not finite are written
// as unset.
void CheckWriteRead(const TDataFileItems &items)
{
    const std::string written = FormatDataFile(items);
    if (!HasFileLayout(written))
        std::abort();
    const TDataFileParse reread = ParseDataFile(written);
    if (!reread.Ok) {
        // The reader refuses a facewidth (items 10 and 17) written as 0 or
        // less, and nothing else; with those made positive the rest must
        // read back.
        TDataFileItems positive = items;
        bool refusable = false;
        for (const int i : {9, 16})
            if (std::isfinite(items[i]) && items[i] < 0.00005 * (1 + 0x1p-40)) {
                positive[i] = 1;
                refusable = true;
            }
        if (!refusable || reread.Error.find("facewidth") == std::string::npos)
            std::abort();
        CheckWriteRead(positive);
        return;
    }
    if (!reread.Error.empty())
        std::abort();
    for (int i = 0; i < DataFileItemCount; ++i) {
        const double x = std::isfinite(items[i]) ? items[i] : 9999.999;
        const double y = reread.Items[i];
        if (!std::isfinite(y) || !(std::fabs(x - y) <= 0.00005 + std::fabs(x) * 0x1p-52))
            std::abort();
    }
    if (FormatDataFile(reread.Items) != written)
        std::abort();
}

// Whatever the numbers, the calculation ends: with finite results, or with a
// TCalculationFailure that says why. Nothing else may escape.
void CheckCalculation(const TDataFileItems &items)
{
    try {
        const TResultSet results = Calculate(InputSetOf(items));
        for (const TGearResult *gear : {&results.Pinion, &results.Wheel})
            for (const double factor : {gear->ToothFormFactorISO, gear->ToothFormFactorJIS,
                                        gear->StressCorrectionFactor, gear->HelixAngleFactor})
                if (!std::isfinite(factor))
                    std::abort();
        if (!(results.GearPair.TransverseContactRatio > 0))
            std::abort();
    } catch (const TCalculationFailure &failure) {
        if (failure.what()[0] == '\0' || failure.Stage > TCalculationStage::WheelToothRoot)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const TDataFileParse parsed = ParseDataFile(text);
    // A failure always says why, briefly; success says nothing.
    if (parsed.Ok == !parsed.Error.empty() || parsed.Error.size() > 200)
        std::abort();
    if (parsed.Ok) {
        for (const double value : parsed.Items)
            if (!std::isfinite(value))
                std::abort();
        CheckWriteRead(parsed.Items);
        CheckCalculation(parsed.Items);
    }

    if (size >= sizeof(TDataFileItems)) {
        TDataFileItems raw;
        std::memcpy(raw.data(), data, sizeof raw);
        CheckWriteRead(raw);
    }
    return 0;
}
