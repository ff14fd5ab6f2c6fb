// Writes the page's words of the game's catalogue (src/juego/textos.def,
// its TEXTO_WEB_* entries: the game's own the page never shows) as the
// page's script textos.js: window.textosTumbleon = { idiomas: [codes in
// IDIOMA_* order], textos: { KEY: [words in each language] } }, keys as
// claveDeTexto gives them ("WEB_..."); and the game's default settings on
// the page (ajustesPorDefecto) as the settings file would hold them,
// window.textosTumbleon.ajustesPorDefecto, which the settings panel reads
// (ajustes.js) instead of keeping its own copy. Run by the web build in node:
//   node tumbleon_textos.js SALIDA
// 0 when written; 1, said, when it cannot be.
#include "juego/textos.h"
#include "plataforma/ajustes.h"

#include <cstdio>
#include <cstring>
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
    std::string s = "// Made by the build from src/juego/textos.def and the game's settings (textos_web.cpp): do not edit.\n"
                    "window.textosTumbleon = {\n  idiomas: [";
    for (int i = 0; i < NUM_IDIOMAS; i++) {
        s += (i ? ", " : "") + json(codigoDeIdioma(i));
    }
    s += "],\n  textos: {\n";
    const char* sep = "";
    for (int t = 0; t < NUM_TEXTOS; t++) {
        if (strncmp(claveDeTexto(t), "WEB_", 4) != 0) {
            continue;
        }
        s += sep + std::string("    ") + json(claveDeTexto(t)) + ": [";
        for (int i = 0; i < NUM_IDIOMAS; i++) {
            s += (i ? ", " : "") + json(textoEnIdioma(t, i));
        }
        s += "]";
        sep = ",\n";
    }
    Ajustes ajustes;
    ajustesPorDefecto(&ajustes);
    s += "\n  },\n  ajustesPorDefecto: " + json(textoAjustes(&ajustes).c_str()) + "\n};\n";
    FILE* f = fopen(argv[1], "w");
    if (f == nullptr || fwrite(s.data(), 1, s.size(), f) != s.size() || fclose(f) != 0) {
        fprintf(stderr, "%s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
