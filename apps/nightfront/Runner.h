#pragma once
#include "apps/nightfront/RunOptions.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace nf {

// Each returns the process exit code.
int RunHeadless(const RunOptions& options);
int RunCheckContent(const RunOptions& options);
int RunWindowed(const RunOptions& options);

// --content, else $NF_CONTENT_DIR, else content/ beside the binary or in ../share/nightfront/, else
// the source tree's content/ the binary was built from.
std::filesystem::path ContentDirFor(const RunOptions& options);
std::string JsonQuote(std::string_view s);
void PrintLogLine(bool error, std::string_view text); // "log: ..." or "error: ..." on stdout

} // namespace nf
