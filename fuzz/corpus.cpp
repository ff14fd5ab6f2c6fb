// Writes the corpus of tests/corpus/corpus.h and tests/corpus/mensajes.h as
// files: DIR/bmp/NAME.bmp, DIR/wav/NAME.wav, DIR/rep/NAME.rep and
// DIR/msg/NAME.msg, good and damaged. The seeds of the fuzz target.
#include "corpus/corpus.h"
#include "corpus/mensajes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "uso: %s CARPETA\n", argv[0]);
        return 2;
    }
    const fs::path raiz = argv[1];
    int escritos = 0;
    auto escribir = [&](const char* tipo, const std::vector<corpus::Caso>& casos) {
        fs::create_directories(raiz / tipo);
        for (const corpus::Caso& c : casos) {
            std::ofstream f(raiz / tipo / (c.nombre + "." + tipo), std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(c.datos.data()), static_cast<std::streamsize>(c.datos.size()));
            ++escritos;
        }
    };
    escribir("bmp", corpus::casosBmp());
    escribir("wav", corpus::casosWav());
    escribir("rep", corpus::casosRepeticion());
    escribir("msg", corpus::casosMensaje());
    printf("%d archivos en %s\n", escritos, raiz.c_str());
    return 0;
}
