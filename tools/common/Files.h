#pragma once
// File output shared by the generators.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nf::gen {

enum class WriteResult { Written, Unchanged, Failed };

// Writes `bytes` to `path` unless the file already holds exactly those bytes, so a rebuild does not
// touch timestamps of assets that did not change. On failure `error` names the file and the cause.
WriteResult writeIfChanged(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                           std::string& error);

// Parses the single output-folder argument of a generator; prints usage and returns false on misuse.
bool parseOutputDir(int argc, char** argv, std::filesystem::path& out);

} // namespace nf::gen
