// Efectos, sintonía y música, sintetizados con osciladores sencillos.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "generador.h"

namespace {

// One full turn in radians: a frequency times DPI / F is the phase advance per sample.
constexpr double DPI = 6.283185307179586;
// Held as a double so that i / F gives fractional seconds instead of an integer division.
constexpr double F = FRECUENCIA;

// Equal temperament from note 69 at 440 Hz; 12 notes up doubles it, so 81 gives 880.
double hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Ruido blanco repetible.
struct Ruido {
    // Fixed start, so each new Ruido repeats the same sequence. The top 24 bits divided by 2^23
    // give 0 to just under 2, hence noise from -1 to just under 1.
    uint32_t s = 22222;
    double operator()() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / double(1 << 23) - 1.0;
    }
};

// Envolvente con ataque, caída a un nivel y salida que acaba en cero al final de la nota.
double envolvente(double t, double dur, double ataque, double caida, double nivel, double salida) {
    // With an attack of 0.006, a decay of 0.12 and a level of 0.55, it reaches 0.5 at 3 ms and 1
    // at 6 ms, then sinks towards 0.55.
    double v = t < ataque ? t / ataque : nivel + (1 - nivel) * std::exp(-(t - ataque) / caida);
    double resto = dur - t;
    // The release multiplies whatever level the note has by then; max holds it at zero once t
    // passes dur.
    if (resto < salida) v *= std::max(0.0, resto / salida);
    return v;
}

using Voz = std::function<double(double t, double fase)>;  // t en segundos, fase acumulada en radianes

// Suma una nota en la pista; con vuelta, lo que pasa del final entra por el principio.
void tocar(std::vector<double>& pista, size_t inicio, double dur, double frec, double vol, const Voz& voz,
           bool vuelta = false, double vibrato = 0) {
    size_t n = size_t(dur * F);
    // The phase is accumulated instead of computed as frequency times t, so the vibrato bends the
    // pitch without jumps in the wave.
    double fase = 0;
    for (size_t i = 0; i < n; i++) {
        double t = i / F;
        // The vibrato waits 0.12 s, so short notes stay steady. It swings 5.5 times a second;
        // 0.006 means 0.6 % up and down.
        double f = frec * (1 + (t > 0.12 ? vibrato * std::sin(DPI * 5.5 * t) : 0));
        size_t k = inicio + i;
        // Wrapping needs a track that isn't empty. Without it, the note is cut at the track's end
        // by the next check.
        if (vuelta) k %= pista.size();
        if (k >= pista.size()) break;
        pista[k] += vol * voz(t, fase);
        fase += DPI * f / F;
    }
}

// The values are the strengths of harmonics 1, 2, 3 and so on; a 0 keeps the place of one left
// out, so {1, 0, 0.3} sounds the first and third. The sum may exceed 1, which aMuestras scales
// back.
double armonicos(double fase, std::initializer_list<double> a) {
    double s = 0;
    int k = 1;
    for (double v : a) s += v * std::sin(k++ * fase);
    return s;
}

// dur is captured by value because the Voz outlives this call. It must equal the duration given to
// tocar, or the release won't meet the note's end.
Voz melodia(double dur) {
    return [dur](double t, double f) {
        return envolvente(t, dur, 0.006, 0.12, 0.55, 0.04) *
               armonicos(f, {1, 0.32, 0.33, 0.16, 0.2, 0.08, 0.12, 0.04});
    };
}
Voz bajo(double dur) {
    return [dur](double t, double f) {
        return envolvente(t, dur, 0.004, 0.25, 0.7, 0.03) * armonicos(f, {1, 0.18, -0.11, 0, 0.04});
    };
}
// The level is 0, so the note dies away like a plucked string instead of being held.
Voz pulsado(double dur) {
    return [dur](double t, double f) {
        return envolvente(t, dur, 0.003, 0.06, 0.0, 0.02) * armonicos(f, {1, 0.5, 0.3, 0.2, 0.1});
    };
}

// Percusión: se escribe directamente muestra a muestra.
void bombo(std::vector<double>& p, size_t ini, double vol) {
    double fase = 0;
    for (int i = 0; i < int(0.22 * F); i++) {
        double t = i / F;
        // The pitch drops from 155 Hz towards 45 within a few hundredths of a second, which gives
        // the thump.
        fase += DPI * (45 + 110 * std::exp(-t / 0.03)) / F;
        p[(ini + i) % p.size()] += vol * std::sin(fase) * envolvente(t, 0.22, 0.002, 0.08, 0, 0.01);
    }
}
// Subtracting 0.6 of the previous noise sample thins the low frequencies; a short 190 Hz tone adds
// the body. The noise comes by reference, so successive hits differ.
void caja(std::vector<double>& p, size_t ini, double vol, Ruido& r) {
    double ant = 0;
    for (int i = 0; i < int(0.18 * F); i++) {
        double t = i / F, n = r();
        double ruido = n - ant * 0.6;
        ant = n;
        double tono = 0.5 * std::sin(DPI * 190 * t) * std::exp(-t / 0.04);
        p[(ini + i) % p.size()] += vol * (ruido * 0.6 + tono) * envolvente(t, 0.18, 0.001, 0.05, 0, 0.01);
    }
}
// Taking the full difference between neighbouring samples leaves mostly high frequencies, brighter
// than the snare.
void platillo(std::vector<double>& p, size_t ini, double vol, Ruido& r) {
    double ant = 0;
    for (int i = 0; i < int(0.06 * F); i++) {
        double t = i / F, n = r();
        p[(ini + i) % p.size()] += vol * (n - ant) * 0.5 * envolvente(t, 0.06, 0.001, 0.015, 0, 0.005);
        ant = n;
    }
}

// Scales the track so that its loudest sample reaches pico: 0.75 gives 24575 of 32767. Starting m
// at 1e-9 avoids dividing by zero on a silent track.
std::vector<int16_t> aMuestras(std::vector<double> s, double pico) {
    double m = 1e-9;
    for (double v : s) m = std::max(m, std::fabs(v));
    std::vector<int16_t> r(s.size());
    for (size_t i = 0; i < s.size(); i++) r[i] = int16_t(std::lround(std::clamp(s[i] * pico / m, -1.0, 1.0) * 32767));
    return r;
}

std::vector<int16_t> salto() {
    const double dur = 0.17;
    std::vector<double> s(size_t(dur * F));
    double fase = 0;
    for (size_t i = 0; i < s.size(); i++) {
        double t = i / F, u = t / dur;
        // The pitch climbs exponentially from 280 Hz to 3.2 times that, 896 Hz, at the end.
        fase += DPI * 280 * std::pow(3.2, u) / F;
        double env = std::min(1.0, t / 0.003) * std::pow(1 - u, 1.5);
        s[i] = env * armonicos(fase, {1, 0, 0.3, 0, 0.15});
    }
    return aMuestras(s, 0.75);
}

std::vector<int16_t> golpe() {
    const double dur = 0.28;
    std::vector<double> s(size_t(dur * F));
    Ruido r;
    double fase = 0, filtro = 0;
    for (size_t i = 0; i < s.size(); i++) {
        double t = i / F;
        fase += DPI * (60 + 200 * std::exp(-t / 0.05)) / F;
        // A one-pole low-pass: each step goes half the way to the new noise sample, which takes
        // the hiss off the click.
        filtro += 0.5 * (r() - filtro);
        double cuerpo = std::sin(fase) * std::exp(-t / 0.07);
        double chasquido = filtro * 0.9 * std::exp(-t / 0.012) + 0.3 * std::sin(DPI * 1200 * t) * std::exp(-t / 0.02);
        // The brief fades at both ends keep the sound from starting or stopping with a click.
        s[i] = (cuerpo + chasquido) * std::min(1.0, t / 0.0008) * std::min(1.0, (dur - t) / 0.02);
    }
    return aMuestras(s, 0.92);
}

std::vector<int16_t> sintonia() {
    const double corchea = 0.13;
    std::vector<double> s(size_t(2.1 * F), 0.0);
    // Turns a position in eighth notes into a sample index.
    auto en = [&](double c) { return size_t(c * corchea * F); };
    struct N {
        int midi;
        double ini, largo;
    };
    // Note, start and length, the last two in eighths. The final note runs from 7 to 14, that is
    // to 1.82 s, inside the 2.1 s track.
    for (N n : {N{72, 0, 1}, {76, 1, 1}, {79, 2, 1}, {84, 3, 1.5}, {79, 4.5, 0.5}, {81, 5, 1}, {83, 6, 1}, {84, 7, 7}})
        tocar(s, en(n.ini), n.largo * corchea, hz(n.midi), 0.5, melodia(n.largo * corchea), false, 0.006);
    for (N n : {N{48, 0, 2}, {55, 2, 2}, {53, 4, 1}, {55, 5, 2}, {48, 7, 7}})
        tocar(s, en(n.ini), n.largo * corchea, hz(n.midi), 0.45, bajo(n.largo * corchea));
    for (int m : {64, 67, 72}) tocar(s, en(7), 7 * corchea, hz(m), 0.16, melodia(7 * corchea));
    for (int i = 0; i < 6; i++)  // destellos sobre el acorde final
        tocar(s, en(7.5 + i * 0.5), 0.25, hz(std::vector<int>{96, 91, 88, 91, 96, 100}[i]), 0.12, pulsado(0.25));
    return aMuestras(s, 0.8);
}

// Bucle de 16 compases a 160 pulsos por minuto (24 s). Todo suena "en vuelta",
// así que el final enlaza con el principio sin saltos.
std::vector<int16_t> musica() {
    // Whole samples per beat, and an even number, so an eighth is exactly 4134 and the 16 bars
    // fill the 64 beats with no drift.
    const size_t pulso = 8268, corchea = pulso / 2;
    const double sc = corchea / F;
    // The melody has its own track because the echo is made from it alone.
    std::vector<double> voz(pulso * 64, 0.0), resto(voz.size(), 0.0);
    const int H = -1;  // mantener la nota anterior
    static const int tema[16][8] = {
        {76, H, 79, H, 84, H, 79, 76}, {74, H, 79, H, 83, H, 81, 79}, {72, 76, 81, H, 79, H, 76, H},
        {77, H, 81, H, 79, 77, 76, 74}, {76, H, 79, H, 84, H, 86, H},  {83, H, 79, H, 74, H, 79, H},
        {81, 79, 77, 81, 79, 77, 76, 74}, {74, H, H, H, 0, 0, 67, 71},  {72, H, 77, H, 81, H, 84, H},
        {79, H, 76, H, 72, H, 76, 79}, {74, 79, 83, H, 81, H, 79, H},  {81, H, 76, H, 72, H, 76, H},
        {77, 81, 84, H, 81, H, 77, H}, {76, 79, 84, H, 79, H, 76, H},  {74, H, 79, H, 83, H, 86, H},
        {83, 81, 79, 77, 76, 74, H, 0}};
    // Acordes: C G Am F C G F G | F C G Am F C G G
    static const int raiz[16] = {48, 43, 45, 41, 48, 43, 41, 43, 41, 48, 43, 45, 41, 48, 43, 43};
    static const int acorde[16][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}, {60, 64, 67}, {59, 62, 67},
                                      {60, 65, 69}, {59, 62, 67}, {60, 65, 69}, {60, 64, 67}, {59, 62, 67}, {60, 64, 69},
                                      {60, 65, 69}, {60, 64, 67}, {59, 62, 67}, {59, 62, 67}};
    Ruido r;
    for (int c = 0; c < 16; c++) {
        size_t comp = c * 8 * corchea;
        for (int i = 0; i < 8; i++) {
            int m = tema[c][i];
            // 0 is a rest and H was already counted in the note before it. A hold isn't looked for
            // across bars: an H opening a bar would be silent.
            if (m <= 0) continue;
            int largo = 1;
            while (i + largo < 8 && tema[c][i + largo] == H) largo++;
            tocar(voz, comp + i * corchea, largo * sc, hz(m), 0.5, melodia(largo * sc), true, 0.005);
        }
        const int rb = raiz[c];
        // Eighth within the bar, semitones above the root and length in eighths: {4, 7, 2} is the
        // fifth, from the middle of the bar, for a quarter note.
        const int bajos[6][3] = {{0, 0, 2}, {2, 12, 1}, {3, 0, 1}, {4, 7, 2}, {6, 12, 1}, {7, 7, 1}};
        for (auto& b : bajos) tocar(resto, comp + b[0] * corchea, b[2] * sc * 0.95, hz(rb + b[1]), 0.42, bajo(b[2] * sc * 0.95), true);
        // The chords fall on the off-beat eighths 1, 3, 5 and 7, between the kick and the snare.
        for (int i = 1; i < 8; i += 2)
            for (int m : acorde[c]) tocar(resto, comp + i * corchea, 0.16, hz(m), 0.07, pulsado(0.16), true);
        bombo(resto, comp, 0.55);
        bombo(resto, comp + 4 * corchea, 0.55);
        // Bars 8 and 16 close each half with two extra snare hits.
        bool redoble = c % 8 == 7;
        for (int i : {2, 6}) caja(resto, comp + i * corchea, 0.25, r);
        if (redoble)
            for (int i : {5, 7}) caja(resto, comp + i * corchea, 0.18, r);
        for (int i = 0; i < 8; i++) platillo(resto, comp + i * corchea, i % 2 ? 0.22 : 0.12, r);
    }
    // Eco de la melodía (corchea con puntillo), también en vuelta.
    std::vector<double> mezcla(voz.size());
    const size_t eco = corchea * 3 / 2;
    for (size_t i = 0; i < voz.size(); i++) {
        double e = 0, g = 0.32;
        // Three repeats at gains 0.32, 0.144 and about 0.065. Adding whole track lengths before
        // subtracting keeps the unsigned index from going below zero.
        for (int k = 1; k <= 3; k++, g *= 0.45) e += g * voz[(i + voz.size() * 3 - k * eco) % voz.size()];
        mezcla[i] = voz[i] + e + resto[i];
    }
    // Queda en unos -7 dB de pico para que los efectos se oigan por encima.
    return aMuestras(mezcla, 0.45);
}

}  // namespace

std::vector<Sonido> generarSonidos() {
    return {{"jump.wav", salto()}, {"hit.wav", golpe()}, {"tumbhappy.wav", sintonia()}, {"musica.wav", musica()}};
}

// Builds the whole file in memory, a 44-byte header and then the samples, and returns false if it
// can't be opened, written in full or closed.
bool guardarWav(const std::string& ruta, const std::vector<int16_t>& m) {
    uint32_t datos = uint32_t(m.size() * 2);
    std::vector<uint8_t> b(44 + datos);
    // WAV numbers are little-endian, so the bytes are laid out by hand whatever the machine's own
    // order.
    auto p16 = [&](size_t o, uint32_t v) { b[o] = v & 255, b[o + 1] = (v >> 8) & 255; };
    auto p32 = [&](size_t o, uint32_t v) { p16(o, v & 0xFFFF), p16(o + 2, v >> 16); };
    std::copy_n("RIFF", 4, b.begin());
    p32(4, 36 + datos);
    std::copy_n("WAVEfmt ", 8, b.begin() + 8);
    // The format block: 16 bytes long, PCM, one channel, sample rate, bytes per second, 2 bytes
    // per sample and 16 bits.
    p32(16, 16), p16(20, 1), p16(22, 1), p32(24, FRECUENCIA), p32(28, FRECUENCIA * 2), p16(32, 2), p16(34, 16);
    std::copy_n("data", 4, b.begin() + 36);
    p32(40, datos);
    for (size_t i = 0; i < m.size(); i++) p16(44 + i * 2, uint16_t(m[i]));
    FILE* f = std::fopen(ruta.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose comes first so that the file is closed even after a short write; it can also fail
    // itself when the last buffered bytes don't reach the disk.
    return std::fclose(f) == 0 && ok;
}
