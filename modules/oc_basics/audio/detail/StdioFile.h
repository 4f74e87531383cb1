#pragma once

#include <cstdio>
#include <memory>

namespace oc::detail
{
// Side files are raw native-order records; stdio reads whole records and reports short ones plainly.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
} // namespace oc::detail
