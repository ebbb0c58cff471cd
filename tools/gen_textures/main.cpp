// gen_textures <output-folder>: writes every generated texture as <output-folder>/textures/<name>.png.

#include "tools/common/Files.h"
#include "tools/gen_textures/Texture.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::filesystem::path root;
    // Exit code 2 marks unusable arguments, while 1 marks an encoding or write failure.
    if (!nf::gen::parseOutputDir(argc, argv, root)) return 2;
    int written = 0;
    // All textures are held in memory before the first file is written.
    const std::vector<nf::gen::Texture> textures = nf::gen::generateTextures();
    for (const nf::gen::Texture& t : textures) {
        const std::filesystem::path path = root / "textures" / (t.name + ".png");
        const std::vector<uint8_t> png = nf::gen::encodePng(t);
        // Stops at the first failure, here and below, so files written earlier in the run stay in
        // place.
        if (png.empty()) {
            std::fprintf(stderr, "gen_textures: %s: PNG encoding failed\n", path.string().c_str());
            return 1;
        }
        std::string error;
        const nf::gen::WriteResult r = nf::gen::writeIfChanged(path, png, error);
        if (r == nf::gen::WriteResult::Failed) {
            std::fprintf(stderr, "gen_textures: %s\n", error.c_str());
            return 1;
        }
        // Only real writes count, so the summary can report 0 updated after a successful run.
        if (r == nf::gen::WriteResult::Written) ++written;
    }
    std::printf("gen_textures: %zu textures in %s (%d updated)\n", textures.size(),
                (root / "textures").string().c_str(), written);
    return 0;
}
