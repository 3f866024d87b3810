// Feeds arbitrary bytes to the window position reader and checks that an
// accepted position is written and read back unchanged. The first eight bytes
// taken as two raw ints check the writer on every value.

#include "formats/positionfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void CheckWriteRead(TWindowPosition position)
{
    const std::string written = FormatPositionFile(position);
    // Two fields of at least 7, one space, CR LF.
    if (written.size() < 17 || written.compare(written.size() - 2, 2, "\r\n") != 0)
        std::abort();
    const std::optional<TWindowPosition> read = ParsePositionFile(written);
    if (!read || read->Left != position.Left || read->Top != position.Top)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (const std::optional<TWindowPosition> position = ParsePositionFile(text))
        CheckWriteRead(*position);

    if (size >= 2 * sizeof(int)) {
        TWindowPosition raw;
        std::memcpy(&raw.Left, data, sizeof(int));
        std::memcpy(&raw.Top, data + sizeof(int), sizeof(int));
        CheckWriteRead(raw);
    }
    return 0;
}
