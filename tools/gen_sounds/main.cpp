// gen_sounds <output-folder>: writes every generated clip as <output-folder>/sounds/<name>.wav.

#include "tools/common/Files.h"
#include "tools/gen_sounds/Sound.h"

#include <cstdio>

// Builds the clips in memory, encodes each as WAV and hands it to writeIfChanged, counting those
// reported as written. Exits with 2 on a bad command line and 0 when done.
int main(int argc, char** argv) {
    std::filesystem::path root;
    if (!nf::gen::parseOutputDir(argc, argv, root)) return 2;
    int written = 0;
    const std::vector<nf::gen::Sound> sounds = nf::gen::generateSounds();
    for (const nf::gen::Sound& s : sounds) {
        const std::filesystem::path path = root / "sounds" / (s.name + ".wav");
        std::string error;
        const nf::gen::WriteResult r = nf::gen::writeIfChanged(path, nf::gen::encodeWav(s), error);
        // The first failed write ends the run with 1; clips handled before it stay on disk.
        if (r == nf::gen::WriteResult::Failed) {
            std::fprintf(stderr, "gen_sounds: %s\n", error.c_str());
            return 1;
        }
        if (r == nf::gen::WriteResult::Written) ++written;
    }
    std::printf("gen_sounds: %zu sounds in %s (%d updated)\n", sounds.size(),
                (root / "sounds").string().c_str(), written);
    return 0;
}
