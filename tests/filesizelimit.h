#pragma once

// A full disk made real: a file size limit for the process.

#include <sys/resource.h>

// While it lives, no file of the process may grow beyond limit bytes: a write
// past it fails with EFBIG, as on a full disk. The signal such a write raises
// is left as the program itself handles it (see RunFormTest): were it ignored
// here, a program that forgot to ignore it would pass and die in use.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &Old);
        rlimit lower = Old;
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &Old);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    rlimit Old{};
};
