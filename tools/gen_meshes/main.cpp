// gen_meshes <output-folder>: writes every generated mesh as <output-folder>/meshes/<name>.obj.

#include "tools/common/Files.h"
#include "tools/gen_meshes/MeshBuilder.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::filesystem::path root;
    // A bad command line exits with 2, so a caller can tell it from a failed write, which exits
    // with 1.
    if (!nf::gen::parseOutputDir(argc, argv, root)) return 2;
    int written = 0;
    const std::vector<nf::gen::MeshData> meshes = nf::gen::generateMeshes();
    for (const nf::gen::MeshData& m : meshes) {
        const std::filesystem::path path = root / "meshes" / (m.name + ".obj");
        const std::string text = nf::gen::objText(m);
        std::string error;
        const nf::gen::WriteResult r =
            nf::gen::writeIfChanged(path, std::vector<uint8_t>(text.begin(), text.end()), error);
        // The first failed write ends the run; files written before it stay on disk, and the
        // summary is not printed.
        if (r == nf::gen::WriteResult::Failed) {
            std::fprintf(stderr, "gen_meshes: %s\n", error.c_str());
            return 1;
        }
        // The summary's updated count takes in Written results alone, not every mesh.
        if (r == nf::gen::WriteResult::Written) ++written;
    }
    std::printf("gen_meshes: %zu meshes in %s (%d updated)\n", meshes.size(),
                (root / "meshes").string().c_str(), written);
    return 0;
}
