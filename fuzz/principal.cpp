// Runs files, or every file in folders, through the fuzz target once each:
// the corpus as a regression test, or a crash that libFuzzer saved, with
// any compiler and no libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano);

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    std::vector<fs::path> archivos;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(argv[i])) {
                if (e.is_regular_file()) {
                    archivos.push_back(e.path());
                }
            }
        } else {
            archivos.push_back(argv[i]);
        }
    }
    if (archivos.empty()) {
        fprintf(stderr, "uso: %s ARCHIVO_O_CARPETA...\n", argv[0]);
        return 2;
    }
    for (const fs::path& ruta : archivos) {
        std::ifstream f(ruta, std::ios::binary);
        if (!f) {
            fprintf(stderr, "no se puede leer %s\n", ruta.c_str());
            return 1;
        }
        const std::vector<uint8_t> datos((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(datos.data(), datos.size());
    }
    printf("%zu archivos pasados por el objetivo\n", archivos.size());
    return 0;
}
