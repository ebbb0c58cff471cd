// Stands in for the system page opener in tests: writes the argument count, then each
// argument on its own line, to the file named by NF_ARGV_LOG.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* path = std::getenv("NF_ARGV_LOG");
    if (!path) return 3;
    std::FILE* f = std::fopen(path, "a");
    if (!f) return 4;
    std::fprintf(f, "%d\n", argc - 1);
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return 0;
}
