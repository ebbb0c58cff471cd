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

std::filesystem::path ContentDirFor(const RunOptions& options); // --content, else the build's content/
std::string JsonQuote(std::string_view s);
void PrintLogLine(bool error, std::string_view text); // "log: ..." or "error: ..." on stdout

} // namespace nf
