// Writes the catalogue of the game's words (src/juego/textos.def) as the
// page's script textos.js: window.textosTumbleon = { idiomas: [codes in
// IDIOMA_* order], textos: { KEY: [words in each language] } }, keys as
// claveDeTexto gives them; and the game's default settings on the page
// (ajustesPorDefecto) as the settings file would hold them,
// window.textosTumbleon.ajustesPorDefecto, which the settings panel reads
// (ajustes.js) instead of keeping its own copy. Run by the web build in node:
//   node tumbleon_textos.js SALIDA
// 0 when written; 1, said, when it cannot be.
#include "juego/textos.h"
#include "plataforma/ajustes.h"

#include <cstdio>
#include <string>

namespace {

// `texto` as a JSON string (UTF-8 passes as it is).
std::string json(const char* texto)
{
    std::string r = "\"";
    for (const char* c = texto; *c != '\0'; c++) {
        const auto b = static_cast<unsigned char>(*c);
        if (b == '"' || b == '\\') {
            r += '\\';
            r += *c;
        } else if (b == '\n') {
            r += "\\n";
        } else if (b < 0x20) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", b);
            r += escape;
        } else {
            r += *c;
        }
    }
    return r + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT.js\n", argv[0]);
        return 2;
    }
    std::string s = "// Made by the build from src/juego/textos.def (textos_web.cpp): do not edit.\n"
                    "window.textosTumbleon = {\n  idiomas: [";
    for (int i = 0; i < NUM_IDIOMAS; i++) {
        s += (i ? ", " : "") + json(codigoDeIdioma(i));
    }
    s += "],\n  textos: {\n";
    for (int t = 0; t < NUM_TEXTOS; t++) {
        s += "    " + json(claveDeTexto(t)) + ": [";
        for (int i = 0; i < NUM_IDIOMAS; i++) {
            s += (i ? ", " : "") + json(textoEnIdioma(t, i));
        }
        s += t + 1 < NUM_TEXTOS ? "],\n" : "]\n";
    }
    Ajustes ajustes;
    ajustesPorDefecto(&ajustes);
    s += "  },\n  ajustesPorDefecto: " + json(textoAjustes(&ajustes).c_str()) + "\n};\n";
    FILE* f = fopen(argv[1], "w");
    if (f == nullptr || fwrite(s.data(), 1, s.size(), f) != s.size() || fclose(f) != 0) {
        fprintf(stderr, "%s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
