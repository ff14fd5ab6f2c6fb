// Todos los dibujos del juego, hechos con formas.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "generador.h"

namespace {

// At y0 the paint gives arriba and at y1 abajo; with 8 and 38, a point at y 23 gets the fraction
// 0.5. y0 and y1 must differ because their difference is the divisor. The fraction is not limited
// here, so points outside the range hand mezclar values below 0 or above 1. The rows are in the
// coordinates of the shape being painted, before its Trazo is applied.
Pintura degradadoY(Color arriba, Color abajo, float y0, float y1) {
    return [=](V2 p) { return mezclar(arriba, abajo, (p.y - y0) / (y1 - y0)); };
}

// Takes two opposite corners and converts them to the centre and half-size that rectRedondeado
// expects, with corner radius 0. The net post 315..325 by 280..432 becomes centre (320, 356) and
// half-size (5, 76).
Forma rectangulo(float x0, float y0, float x1, float y1) {
    return rectRedondeado({(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}, 0);
}

// Builds a polygon of 2 * puntas vertices that alternate between rExt and rInt, starting straight
// up because y grows downward and the angle begins at -PI/2. Five points give ten vertices 36
// degrees apart. With azar, every vertex draws its own factor from 0.88 to 1.08, so the outer
// radius can exceed rExt by 8%.
Forma estrella(V2 c, int puntas, float rExt, float rInt, float giro, Azar* azar = nullptr) {
    std::vector<V2> v;
    for (int i = 0; i < puntas * 2; i++) {
        float r = (i % 2 == 0) ? rExt : rInt;
        if (azar) r *= azar->real(0.88f, 1.08f);
        float a = giro + PI * i / puntas - PI / 2;
        v.push_back(c + V2{std::cos(a) * r, std::sin(a) * r});
    }
    return poligono(v);
}

// ---------------------------------------------------------------- personajes

struct Estilo {
    // NARANJA and LIMA fill these by position, so reordering or inserting a colour here silently
    // recolours both characters.
    Color claro, medio, oscuro, barriga, borde, zapato, adorno, adornoOscuro;
    bool gorra;  // el segundo lleva gorra; el primero, un penacho
};

const Estilo NARANJA{rgb(255, 205, 90), rgb(255, 150, 40), rgb(220, 95, 25), rgb(255, 236, 185),
                     rgb(95, 40, 20), rgb(225, 40, 55), rgb(235, 45, 60), rgb(160, 20, 40), false};
const Estilo LIMA{rgb(185, 240, 100), rgb(110, 205, 65), rgb(55, 150, 55), rgb(228, 250, 195),
                  rgb(25, 75, 40), rgb(40, 105, 225), rgb(45, 110, 235), rgb(20, 50, 140), true};

enum class Boca { sonrisa, abierta };

// Positions are in the character's own units, with the support point at the origin and +x the way
// it faces. Hands use negative y for up, while the y of a foot is a height, so positive lifts it.
// The defaults are a complete standing pose, and postura and saludo change just what differs from
// it.
struct Postura {
    V2 pieDel{9, 0}, pieTras{-11, 0};  // x del pie y cuánto se levanta
    float puntaPie = 0;                // giro del zapato (punta abajo > 0)
    V2 manoDel{27, -27}, manoTras{-29, -30};
    V2 mirada{1, 0.15f};
    // inclinar is an angle that tilts body, face and arms but not the shoes; estirar is a fraction
    // that lengthens the body and narrows it; bote is added to the body's y, so a negative value
    // raises it.
    float inclinar = 0, estirar = 0, bote = 0;
    Boca boca = Boca::sonrisa;
};

// Maps a cell of the character strip to a pose: 0 to 4 walk, 6 to 9 are the jump and the three
// stretches. Cell 5 matches no branch and keeps the standing defaults.
Postura postura(int cuadro) {
    Postura p;
    if (cuadro < 5) {  // andar
        // Each frame advances a fifth of a turn, 72 degrees, so a sixth one would repeat frame 0
        // and the walk loops without a jump.
        float t = 2 * PI * cuadro / 5, s = std::sin(t), c = std::cos(t);
        // The feet swing in opposite directions, and the sign of the cosine decides which one is
        // raised, so both are never in the air together. In frame 0, s is 0 and c is 1: the front
        // foot is at x 3 lifted by 4, the rear one at x -5 on the ground.
        p.pieDel = {3 + 10 * s, 4 * std::max(0.0f, c)};
        p.pieTras = {-5 - 10 * s, 4 * std::max(0.0f, -c)};
        p.manoDel = {28 - 4 * s, -27 - std::fabs(s)};
        p.manoTras = {-28 + 3 * s, -31};
        // The body is highest, 2 units up, when the feet pass each other (s = 0), and sinks
        // towards its normal height as they spread apart.
        p.bote = -2 * (1 - std::fabs(s));
        p.inclinar = 0.03f;
    } else if (cuadro == 6) {  // salto
        // puntaPie applies to both shoes, since the zapato lambda reads it from the pose and not
        // from the foot.
        p.pieDel = {6, 0}, p.pieTras = {-8, 0}, p.puntaPie = 0.45f;
        p.manoDel = {30, -22}, p.manoTras = {-29, -86};
        p.mirada = {0.6f, -0.8f};
        p.estirar = 0.06f;
        p.boca = Boca::abierta;
    } else if (cuadro == 7) {  // estirarse hacia atrás
        p.manoDel = {-25, -95}, p.manoTras = {-31, -77};
        p.mirada = {-0.5f, -0.8f};
        p.inclinar = -0.02f;
        p.boca = Boca::abierta;
    } else if (cuadro == 8) {  // estirarse hacia arriba
        p.manoDel = {29, -91}, p.manoTras = {-28, -92};
        p.mirada = {0.2f, -1};
        p.estirar = 0.04f;
        p.boca = Boca::abierta;
    } else if (cuadro == 9) {  // estirarse hacia la red
        p.manoDel = {31, -85}, p.manoTras = {16, -97};
        p.mirada = {0.8f, -0.6f};
        p.inclinar = 0.03f;
        p.boca = Boca::abierta;
    }
    return p;
}

// Dibuja un personaje con el punto de apoyo (bajo el centro del cuerpo) en t.origen.
void dibujarPersonaje(Lienzo& l, const Estilo& e, const Postura& p, Trazo t) {
    const float grosor = 2.2f;
    // The tilt goes into a second Trazo used for body, face and arms. The shoes keep the untilted
    // t, so leaning does not lift them off the ground or push them into it.
    Trazo tc = t.girado(p.inclinar);
    // Stretching lengthens the vertical radius and narrows the horizontal one by 0.6 of the same
    // fraction. With 0.06, ry grows from 44 to 46.64 and rx shrinks from 38 to about 36.6.
    const float rx = 38 * (1 - p.estirar * 0.6f), ry = 44 * (1 + p.estirar);
    // The centre rises in proportion to the stretch. Without stretch or bounce the body spans from
    // -98 to -10, which leaves ten units below it for the shoes.
    const V2 c{0, -54 * (1 + p.estirar) + p.bote};
    const float luz = t.espejo;  // la luz viene de arriba a la izquierda de la pantalla

    auto zapato = [&](V2 pie) {
        float ang = p.puntaPie, rzx = 12.5f, rzy = 7;
        // Half the vertical extent of an ellipse once rotated by ang. The next line needs it to
        // keep the lowest point of the outline on the ground at whatever angle the shoe has.
        float alto = std::sqrt(std::pow(rzx * std::sin(ang), 2) + std::pow(rzy * std::cos(ang), 2));
        // With ang 0, alto is 7 and the centre lands at -9.2, so the ellipse plus its 2.2 outline
        // ends exactly at y 0 when the foot is not raised.
        V2 z{pie.x + 3, -(alto + grosor) - pie.y};
        Forma f = rotar(elipse(z, rzx, rzy), z, ang);
        // The outline is just a fattened copy painted first; the fill then covers its middle.
        // Swapping the two lines would hide the shoe under the border colour.
        l.pintar(engordar(f, grosor), e.borde, t);
        l.pintar(f, degradadoY(mezclar(e.zapato, rgb(255, 255, 255), 0.25f), e.zapato, z.y - 7, z.y + 3), t);
        // semiplano keeps the side opposite to its normal, so {0, -1} leaves what lies below the
        // point. Here that is the sole, rotated about the same centre as the shoe so that it stays
        // attached.
        l.pintar(intersecar(f, rotar(semiplano(z + V2{0, 3}, {0, -1}), z, ang)), rgb(250, 248, 240), t);
    };
    // El brazo sale del borde del cuerpo hacia la mano, así nunca tapa la cara.
    auto brazo = [&](V2 mano) {
        V2 d = mano - c;
        // k is the factor that takes d from the centre exactly to the edge of the body ellipse;
        // above 1 the hand is inside it.
        float k = 1 / std::sqrt(std::pow(d.x / rx, 2) + std::pow(d.y / ry, 2));
        // The shoulder sits at 85% of the way to the edge, and the limit of 1 stops it from
        // passing the hand. For the default front hand, d is (27, 27), k is about 1.07 and the
        // factor about 0.9, so the arm is a short stub.
        V2 hombro = c + d * std::min(k * 0.85f, 1.0f);
        Forma b = capsula(hombro, mano, 5.5f), g = circulo(mano, 7.5f);
        // Arm and glove are joined before fattening, so a single outline surrounds both and no
        // border line separates them at the wrist.
        l.pintar(engordar(unir(b, g), grosor), e.borde, tc);
        l.pintar(b, e.medio, tc);
        l.pintar(g, degradadoY(rgb(255, 255, 255), rgb(215, 220, 235), mano.y - 6, mano.y + 7), tc);
    };

    // The painting order gives the depth: rear shoe and arm, body, headgear, face, and at the end
    // the front shoe and arm. Moving a call changes what covers what.
    zapato(p.pieTras);
    brazo(p.manoTras);

    Forma cuerpo = elipse(c, rx, ry);
    l.pintar(engordar(cuerpo, grosor), e.borde, tc);
    l.pintar(cuerpo,
             [&](V2 q) {
                 // s measures how far the point lies away from the light: negative blends towards
                 // claro, positive towards oscuro. Multiplying x by luz cancels the mirroring of
                 // the drawing, so both characters are lit from the same side of the screen.
                 float s = punto(q - c, V2{0.45f * luz, 0.9f}) / ry;
                 return s < 0 ? mezclar(e.medio, e.claro, -s * 1.3f) : mezclar(e.medio, e.oscuro, s * s * 1.2f);
             },
             tc);
    // The belly is clipped to the body shrunk by 1.5, which leaves a thin strip of body colour
    // between it and the outline.
    Forma barriga = intersecar(elipse(c + V2{9, 20}, 27, 24), engordar(cuerpo, -1.5f));
    l.pintar(barriga, degradadoY(e.barriga, mezclar(e.barriga, e.medio, 0.35f), c.y + 2, c.y + 44), tc);
    // The position and angle of the highlight are multiplied by luz for the same reason as the
    // shading: a mirrored character keeps it on the upper left.
    l.pintar(rotar(elipse(c + V2{-12 * luz, -31}, 11, 6), c + V2{-12 * luz, -31}, -0.5f * luz),
             rgb(255, 255, 255, 0.45f), tc);

    if (e.gorra) {
        // The cap is the body itself, half a unit fatter and cut by a slanted line, so it follows
        // any stretch of the body. The cut is higher towards +x, the side of the face.
        Forma copa = intersecar(engordar(cuerpo, 0.5f), semiplano(c + V2{0, -25}, {0.22f, 1}));
        Forma visera = rotar(elipse(c + V2{25, -23}, 15, 4.5f), c + V2{25, -23}, 0.12f);
        l.pintar(engordar(unir(copa, visera), grosor), e.borde, tc);
        l.pintar(copa, degradadoY(mezclar(e.adorno, rgb(255, 255, 255), 0.35f), e.adorno, c.y - ry, c.y - 22), tc);
        l.pintar(visera, e.adornoOscuro, tc);
        l.conBorde(circulo(c + V2{-3, -ry + 1}, 3.5f), rgb(255, 255, 255), e.borde, 1.5f, tc);
    } else {
        // Three feathers share one base, 6 units inside the top of the body, and a is both the
        // direction in which they grow and their own rotation. They are painted left to right, so
        // each overlaps the one before.
        for (float a : {-0.75f, -0.3f, 0.15f}) {
            V2 base = c + V2{-6, -ry + 6};
            V2 punta = base + V2{std::sin(a), -std::cos(a)} * 7;
            Forma pluma = rotar(elipse(punta, 4.5f, 7.5f), punta, a);
            l.conBorde(pluma, degradadoY(mezclar(e.adorno, rgb(255, 220, 120), 0.4f), e.adorno, punta.y - 9, punta.y + 9),
                       e.borde, grosor, tc);
        }
    }

    // Cara, mirando hacia +x local.
    V2 mira = p.mirada * (1.0f / std::max(largo(p.mirada), 1e-3f));
    for (int i = 0; i < 2; i++) {
        V2 ojo = c + (i == 0 ? V2{14, -13} : V2{31, -14});
        float erx = i == 0 ? 8.5f : 6.5f, ery = i == 0 ? 11 : 10.5f;
        l.conBorde(elipse(ojo, erx, ery), rgb(255, 255, 255), e.borde, 1.8f, tc);
        // The shift is scaled to each eye: up to 4 units sideways in the first and 2 in the
        // narrower second, up to 6 and 5.5 vertically. The extra half unit moves the pupil
        // slightly towards +x and down.
        V2 pupila = ojo + V2{mira.x * (erx - 4.5f), mira.y * (ery - 5)} + V2{0.5f, 0.5f};
        // The pupil is intersected with the eye because at full shift its radius of 4.6 would
        // stick out over the outline.
        l.pintar(intersecar(circulo(pupila, 4.6f), elipse(ojo, erx, ery)), rgb(30, 25, 40), tc);
        l.pintar(circulo(pupila + V2{-1.4f, -1.8f}, 1.5f), rgb(255, 255, 255), tc);
    }
    Color rubor = rgb(255, 110, 120, 0.55f);
    l.pintar(elipse(c + V2{5, 3}, 6, 3.8f), rubor, tc);
    l.pintar(elipse(c + V2{35, 2}, 3.5f, 3.2f), rubor, tc);
    if (p.boca == Boca::sonrisa) {
        // The smile is the bottom of a ring centred 4 units above c; the half-plane removes
        // whatever is above c.y - 1, leaving the arc that hangs below.
        Forma s = intersecar(anillo(c + V2{24, -4}, 8, 2.6f), semiplano(c + V2{0, -1}, {0, -1}));
        l.pintar(s, e.borde, tc);
    } else {
        V2 b = c + V2{24, 6};
        Forma boca = elipse(b, 6, 5.5f);
        l.conBorde(boca, rgb(125, 25, 35), e.borde, 1.6f, tc);
        l.pintar(intersecar(circulo(b + V2{0, 5}, 4.5f), boca), rgb(245, 115, 125), tc);
    }

    zapato(p.pieDel);
    brazo(p.manoDel);
}

// Para las pantallas de inicio y fin: sonríe y saluda con la mano.
Postura saludo() {
    Postura p;
    p.manoDel = {44, -90}, p.manoTras = {-29, -31};
    p.mirada = {0.3f, 0.3f};
    return p;
}

Imagen tiraPersonaje(const Estilo& e, int espejo) {
    Lienzo l(PJ_ANCHO * 10, PJ_ALTO);
    // Each pose is painted on its own canvas and then pasted, so a hand that goes past the edge is
    // cut there instead of appearing in the neighbouring cell.
    for (int i = 0; i < 10; i++) {
        // Eje del cuerpo 3 px a la izquierda del punto de apoyo del juego.
        Lienzo cuadro(PJ_ANCHO, PJ_ALTO);
        dibujarPersonaje(cuadro, e, postura(i), Trazo{{PJ_REF_X - 3.0f, float(PJ_REF_Y)}, 1, float(espejo)});
        l.pegar(cuadro, i * PJ_ANCHO, 0);
    }
    // The second argument is true for drawings made on a canvas without a background colour, and
    // false for the three full-screen scenes, which start from an opaque one.
    return cuantizar(l, true);
}

// ---------------------------------------------------------------- pelotas

// Gajos de una pelota de playa; ang crece en el sentido de las agujas del reloj;
// g es el grosor del contorno en píxeles.
void dibujarPelota(Lienzo& l, V2 c, float r, float ang, bool caliente, float g = 2.2f) {
    static const Color normal[6] = {rgb(240, 60, 55),  rgb(252, 252, 248), rgb(255, 205, 40),
                                    rgb(252, 252, 248), rgb(45, 125, 235), rgb(252, 252, 248)};
    static const Color fuego[6] = {rgb(235, 40, 20),  rgb(255, 200, 50), rgb(255, 110, 20),
                                   rgb(255, 235, 130), rgb(225, 55, 25), rgb(255, 160, 35)};
    const Color* gajos = caliente ? fuego : normal;
    auto color = [&](V2 q) {
        V2 d = q - c;
        float dist = largo(d) / r;
        // Subtracting ang turns the segments with the ball. The hot ball adds up to 1.6 radians in
        // proportion to the distance from the centre, which bends the straight segments into a
        // spiral.
        float a = std::atan2(d.y, d.x) - ang + (caliente ? dist * 1.6f : 0);
        // fmod keeps the sign of its input, so negative results get a full turn added to land in
        // the range from 0 to 2 PI.
        a = std::fmod(a, 2 * PI);
        if (a < 0) a += 2 * PI;
        // Six segments of about 1.047 radians: an angle of 2.5 gives 2.39 and so segment 2. The
        // limit of 5 covers a tiny negative angle that rounds to exactly 2 PI after the addition
        // and would otherwise index past the table.
        Color k = gajos[std::min(5, int(a / (2 * PI / 6)))];
        // The hot ball has a pale core that fades into the segment colour between 0.1 and about
        // 0.43 of the radius; the normal one has a plain disc at the centre.
        if (caliente) k = mezclar(rgb(255, 250, 215), k, (dist - 0.1f) * 3);
        else if (dist < 0.16f) k = rgb(250, 250, 245);
        // Sombreado de esfera: más oscuro abajo a la derecha.
        float s = limitar(punto(d * (1 / r), {0.55f, 0.65f}), -1, 1);
        return mezclar(k, caliente ? rgb(170, 20, 10) : rgb(20, 30, 80), 0.05f + 0.3f * std::max(0.0f, s));
    };
    // The borders between segments are hard steps inside a single paint, so four samples a quarter
    // of a unit apart are averaged to soften them. The ball is painted without a Trazo, which
    // makes those units pixels.
    Pintura sobremuestreo = [&](V2 q) {
        Color acc{0, 0, 0, 0};
        for (float oy : {-0.25f, 0.25f})
            for (float ox : {-0.25f, 0.25f}) {
                Color k = color(q + V2{ox, oy});
                acc.r += k.r / 4, acc.g += k.g / 4, acc.b += k.b / 4;
            }
        acc.a = 1;
        return acc;
    };
    Color borde = caliente ? rgb(140, 20, 10) : rgb(35, 40, 75);
    // The outline grows inwards: a full disc in the border colour, then the segments on a disc g
    // smaller. That is why tiraPelota can use half the cell as the radius without leaving the
    // cell.
    l.pintar(circulo(c, r), borde);
    l.pintar(circulo(c, r - g), sobremuestreo);
    if (caliente) l.pintar(anillo(c, r - g - 1.5f, 2.5f), rgb(255, 230, 90, 0.8f));
    // The highlights depend on r but not on ang, so they stay at the upper left while the segments
    // turn underneath.
    V2 brillo = c + V2{-0.38f * r, -0.42f * r};
    l.pintar(rotar(elipse(brillo, 0.22f * r, 0.12f * r), brillo, -0.7f), rgb(255, 255, 255, 0.75f));
    l.pintar(circulo(brillo + V2{0.3f * r, -0.05f * r}, 0.05f * r), rgb(255, 255, 255, 0.7f));
}

Imagen tiraPelota(bool caliente) {
    Lienzo l(PELOTA_LADO * PELOTA_CUADROS, PELOTA_LADO);
    // The frames divide one turn equally and stop one step before completing it, so the strip
    // loops from the last cell to the first without a repeated image.
    for (int i = 0; i < PELOTA_CUADROS; i++)
        dibujarPelota(l, {i * PELOTA_LADO + PELOTA_LADO / 2.0f, PELOTA_LADO / 2.0f}, PELOTA_LADO / 2.0f,
                      2 * PI * i / PELOTA_CUADROS, caliente);
    return cuantizar(l, true);
}

// ---------------------------------------------------------------- nubes

void dibujarNube(Lienzo& l, V2 o, int forma, float escala = 1) {
    // The seed depends just on forma, so the clouds 3 and 6 placed in inicio have the same shapes
    // as cells 3 and 6 of the strip. Adding a draw before the others changes every cloud.
    Azar az(forma + 7);
    float medio = az.real(26, 44) + forma % 3 * 3, base = 58;
    float x0 = 70 - medio, x1 = 70 + medio;
    Forma f = capsula({x0, base}, {x1, base}, az.real(10, 13));
    // Between 2 and 5 bumps: two, plus 0 to 2 from forma, plus one more when the half-width is
    // over 36.
    int bultos = 2 + forma % 3 + (medio > 36);
    for (int j = 0; j < bultos; j++) {
        // u is the middle of each equal slice of the width; three bumps fall at 1/6, 1/2 and 5/6.
        // The sine in the radius makes the central ones larger, which gives the cloud its dome.
        float u = (j + 0.5f) / bultos;
        float r = az.real(12, 17) + 10 * std::sin(u * PI) * az.real(0.6f, 1.1f);
        V2 cb{x0 + (x1 - x0) * u + az.real(-4, 4), base - r * 0.75f - az.real(0, 7)};
        // Each bump is merged into the accumulated shape, so the outline and the gradient below
        // treat the cloud as one piece.
        f = unirSuave(f, circulo(cb, r), 6);
    }
    Trazo t{o, escala};
    l.pintar(engordar(f, 2), rgb(150, 185, 225), t);
    l.pintar(f, degradadoY(rgb(255, 255, 255), rgb(212, 228, 248), 20, 68), t);
    l.pintar(intersecar(engordar(f, -5), semiplano({0, base - 2}, {0, -1})), rgb(255, 255, 255, 0.6f), t);
}

Imagen tiraNubes() {
    Lienzo l(NUBE_ANCHO * 10, NUBE_ALTO);
    // The clouds go straight onto the shared canvas with nothing trimming them to a cell, so wider
    // ranges in dibujarNube could spill into the next one.
    for (int i = 0; i < 10; i++) dibujarNube(l, {float(i * NUBE_ANCHO), 0}, i);
    return cuantizar(l, true);
}

// ---------------------------------------------------------------- textos

EstiloTexto estiloTitulo(float tam, float y0, float y1, Color a, Color b, Color borde, float grosor) {
    EstiloTexto e;
    e.tam = tam;
    // y0 and y1 are rows of the canvas, not of the letters. Callers choose them around the y they
    // pass to escribir, as the title does with 75..150 and y 150; if a text moves, its gradient
    // must move with it.
    e.relleno = degradadoY(a, b, y0, y1);
    e.borde = borde;
    e.grosorBorde = grosor;
    // The shadow offset follows the border thickness: 7 gives (4.9, 6.3), and 0 leaves no offset
    // at all.
    e.sombra = {grosor * 0.7f, grosor * 0.9f};
    e.colorSombra = conAlfa(mezclar(borde, rgb(0, 0, 0), 0.4f), 0.55f);
    return e;
}

Imagen tiraCifras() {
    Lienzo l(CIFRA_ANCHO * 10, CIFRA_ALTO);
    for (int d = 0; d < 10; d++) {
        EstiloTexto e = estiloTitulo(40, 8, 38, rgb(255, 255, 255), rgb(255, 215, 50), rgb(30, 40, 105), 3);
        e.sombra = {2, 2};
        // Digit d occupies cell d. The text is centred one pixel to the left of the cell's middle,
        // while its shadow reaches two pixels to the right.
        escribir(l, std::string(1, char('0' + d)), d * CIFRA_ANCHO + CIFRA_ANCHO / 2.0f - 1, 37, e);
    }
    return cuantizar(l, true);
}

Imagen golpe() {
    Lienzo l(84, 84);
    // A fixed seed, so the irregular star comes out the same on every run.
    Azar az(3);
    V2 c{42, 42};
    Forma grande = estrella(c, 12, 40, 23, 0.1f, &az);
    l.pintar(engordar(grande, 2.5f), rgb(200, 55, 20));
    l.pintar(grande, [c](V2 p) {
        float d = largo(p - c) / 40;
        // Both halves of the gradient meet at the same yellow when d is 0.5: the first has reached
        // fraction 1 and the second is at 0, so no ring is visible where they join.
        return d < 0.5f ? mezclar(rgb(255, 255, 225), rgb(255, 228, 60), d * 2)
                        : mezclar(rgb(255, 228, 60), rgb(255, 135, 30), (d - 0.5f) * 2.2f);
    });
    l.pintar(estrella(c, 8, 19, 10, 0.3f), rgb(255, 255, 240, 0.9f));
    return cuantizar(l, true);
}

// ---------------------------------------------------------------- escenarios

struct Paleta {
    // DIA and OCASO fill these by position, and isla also colours the palm trees that stand on the
    // island.
    Color cieloArriba, cieloAbajo, marLejos, marCerca, arena, arenaAbajo, isla;
};
const Paleta DIA{rgb(60, 150, 235), rgb(185, 230, 255), rgb(40, 130, 205), rgb(40, 190, 205),
                 rgb(252, 226, 160), rgb(240, 200, 130), rgb(95, 175, 110)};
const Paleta OCASO{rgb(70, 50, 140), rgb(255, 185, 110), rgb(80, 60, 140), rgb(150, 90, 150),
                   rgb(235, 180, 130), rgb(200, 140, 110), rgb(90, 60, 110)};

// Height of the shoreline at x. The two waves add up to at most 4 pixels either side of y0, and
// the margins that playa uses around orillaY depend on that limit.
float orilla(float x, float y0) { return y0 + 2.5f * std::sin(x * 0.045f) + 1.5f * std::sin(x * 0.11f + 1); }

void palmera(Lienzo& l, V2 base, float alto, Color c) {
    V2 copa = base + V2{alto * 0.15f, -alto};
    l.pintar(capsula(base, copa, alto * 0.04f), c);
    for (int i = 0; i < 6; i++) {
        // The six leaves are spread over the upper half-turn, from -165 to -15 degrees in steps of
        // 30, with the vertical component flattened. The first three droop to one side and the
        // rest to the other.
        float a = -PI + PI * (i + 0.5f) / 6;
        V2 centro = copa + V2{std::cos(a), std::sin(a) * 0.5f + 0.25f} * (alto * 0.32f);
        l.pintar(rotar(elipse(centro, alto * 0.33f, alto * 0.07f), centro, a * 0.6f + (i < 3 ? 0.4f : -0.4f)), c);
    }
}

// Paints from back to front: sky, sun, sea, island and boat, sand. Later layers hide the overlaps
// of earlier ones, so the order matters. One generator serves the glints, the sunset reflection
// and the grains, so adding or removing a draw shifts everything random that is painted after it.
void playa(Lienzo& l, const Paleta& pal, float horizonte, float orillaY, bool dia, uint32_t semilla) {
    Azar az(semilla);
    l.pintar(rectangulo(0, 0, float(l.w), horizonte + 1), degradadoY(pal.cieloArriba, pal.cieloAbajo, 0, horizonte));
    // Sol con halo, bajo la franja del marcador.
    V2 sol = dia ? V2{470, 125} : V2{320, horizonte + 4};
    float rs = dia ? 30 : 52;
    // The halos go from the largest to the smallest, and being translucent they add up, so the
    // glow is strongest next to the disc. At sunset they extend below the horizon, where the sea
    // and the sand cover them.
    for (int i = 3; i >= 1; i--) l.pintar(circulo(sol, rs + i * 14), rgb(255, 245, 190, dia ? 0.12f : 0.18f));
    l.pintar(intersecar(circulo(sol, rs), semiplano({0, horizonte}, {0, 1})),
             degradadoY(rgb(255, 250, 190), dia ? rgb(255, 215, 70) : rgb(255, 150, 60), sol.y - rs, sol.y + rs));
    // Mar con destellos.
    l.pintar(rectangulo(0, horizonte, float(l.w), orillaY + 6), degradadoY(pal.marLejos, pal.marCerca, horizonte, orillaY));
    for (int i = 0; i < 70; i++) {
        // The 0.8 exponent pushes the glints towards the shore: a draw of 0.5 becomes about 0.57
        // of the way. They stay between 3 rows below the horizon and 5 above orillaY.
        float y = horizonte + 3 + std::pow(az.real(0, 1), 0.8f) * (orillaY - horizonte - 8);
        // Nearer glints are longer, for perspective: 30 rows below the horizon the width has
        // doubled.
        float x = az.real(0, float(l.w)), w = az.real(4, 10) * (1 + (y - horizonte) / 30);
        l.pintar(capsula({x - w, y}, {x + w, y}, 0.7f), rgb(255, 255, 255, dia ? 0.45f : 0.35f));
    }
    if (!dia)
        for (int i = 0; i < 9; i++) {
            // The sunset reflection is nine bars centred under the sun at x 320, narrowing from a
            // half-width of 50 to 22 before the random variation.
            float y = horizonte + 4 + i * 6.5f, w = 50 - i * 3.5f + az.real(-6, 6);
            l.pintar(capsula({320 - w, y}, {320 + w, y}, 1.3f), rgb(255, 200, 120, 0.6f));
        }
    // Isla lejana con palmeras y un velero.
    l.pintar(intersecar(elipse({120, horizonte + 2}, 85, 15), semiplano({0, horizonte + 1}, {0, 1})), pal.isla);
    // The bases are 8 and 9 rows above the horizon and the hill peaks at 13, so the trunks start
    // inside it and the shared colour makes one silhouette.
    palmera(l, {100, horizonte - 8}, 30, pal.isla);
    palmera(l, {140, horizonte - 9}, 24, pal.isla);
    V2 b{560, horizonte - 1};
    Color casco = dia ? rgb(200, 70, 60) : rgb(80, 50, 90);
    l.pintar(poligono({b + V2{-14, -5}, b + V2{14, -5}, b + V2{9, 1}, b + V2{-9, 1}}), casco);
    l.pintar(poligono({b + V2{0, -7}, b + V2{0, -34}, b + V2{13, -7}}), dia ? rgb(255, 255, 250) : rgb(255, 210, 170));
    l.pintar(poligono({b + V2{-2, -7}, b + V2{-2, -28}, b + V2{-11, -7}}), dia ? rgb(255, 200, 60) : rgb(240, 150, 110));
    // Arena con orilla ondulada, espuma y granos.
    Forma arena{[=](V2 p) { return orilla(p.x, orillaY) - p.y; }, 0, orillaY - 6, float(l.w), float(l.h)};
    // The shape's function is negative inside, here below the shoreline, and the four numbers
    // after it are the box that contains it. The box starts 6 rows above orillaY to leave room for
    // the wave.
    l.pintar(arena, degradadoY(pal.arena, pal.arenaAbajo, orillaY, float(l.h)));
    // Wet sand: the strip from the shoreline to 7 rows below it. The box ends at orillaY + 12
    // because the wave can lower that edge to orillaY + 11.
    l.pintar(intersecar(arena, Forma{[=](V2 p) { return p.y - orilla(p.x, orillaY) - 7; }, 0, orillaY - 6, float(l.w),
                                     orillaY + 12}),
             conAlfa(mezclar(pal.arena, pal.marCerca, 0.3f), 0.6f));
    // The foam is a band 1.8 either side of a line one row above the shoreline, so it straddles
    // water and sand and hides the join.
    l.pintar(Forma{[=](V2 p) { return std::fabs(p.y - orilla(p.x, orillaY) + 1) - 1.8f; }, 0, orillaY - 6, float(l.w),
                   orillaY + 6},
             rgb(255, 255, 255, 0.9f));
    for (int i = 0; i < 900; i++) {
        // The wave drops at most 4 rows, so starting 10 below orillaY keeps the grains off the
        // water.
        float x = az.real(0, float(l.w)), y = az.real(orillaY + 10, float(l.h));
        bool claro = az.siguiente() % 2;
        l.pintar(circulo({x, y}, az.real(0.5f, 1.1f)), claro ? rgb(255, 248, 220, 0.7f) : conAlfa(pal.arenaAbajo, 0.8f));
    }
}

void conchas(Lienzo& l, std::initializer_list<V2> sitios) {
    int i = 0;
    for (V2 s : sitios) {
        // The place in the list decides the drawing: first, third and so on are starfish, the
        // others shells. i has already been incremented inside the branches, so the first starfish
        // is turned by 0.3 and the third item by 0.9.
        if (i++ % 2 == 0) {
            l.conBorde(estrella(s, 5, 8, 3.8f, 0.3f * i), rgb(255, 130, 90), rgb(170, 70, 50), 1.3f);
        } else {
            // The circle is cut flat 2 units below its centre and the upper part is kept; the four
            // ribs fan out from the middle of that cut.
            Forma c = intersecar(circulo(s, 6.5f), semiplano(s + V2{0, 2}, {0, 1}));
            l.conBorde(c, rgb(255, 225, 215), rgb(190, 130, 120), 1.3f);
            for (float a : {-0.9f, -0.3f, 0.3f, 0.9f})
                l.pintar(capsula(s + V2{0, 2}, s + V2{std::sin(a) * 5.5f, 2 - std::cos(a) * 5.5f}, 0.5f),
                         rgb(200, 140, 130));
        }
    }
}

Imagen fondo() {
    Lienzo l(640, 480, rgb(0, 0, 0));
    playa(l, DIA, 300, 372, true, 11);
    // Pista: línea de fondo en y 430 y laterales que se abren hacia delante.
    Color linea = rgb(255, 255, 255, 0.85f);
    l.pintar(poligono({{24, 430}, {616, 430}, {634, 470}, {6, 470}}), rgb(255, 240, 200, 0.35f));
    l.pintar(capsula({24, 431}, {616, 431}, 1.6f), linea);
    l.pintar(capsula({24, 431}, {6, 470}, 1.6f), linea);
    l.pintar(capsula({616, 431}, {634, 470}, 1.6f), linea);
    l.pintar(capsula({6, 470}, {634, 470}, 1.8f), linea);
    conchas(l, {{150, 458}, {470, 462}, {598, 452}, {58, 476}});
    // Red, de perfil: x 315..325 desde y 280 hasta el suelo.
    l.pintar(poligono({{325, 430}, {350, 446}, {339, 446}, {315, 430}}), rgb(120, 90, 50, 0.3f));
    // The dark rectangle is the border of the net. The mesh and the band painted on top are inset
    // 1.5 pixels at the sides, leaving it visible as an outline.
    l.pintar(rectangulo(315, 280, 325, 432), rgb(45, 50, 75));
    l.pintar(rectangulo(316.5f, 289, 323.5f, 430), [](V2 p) {
        // Two families of diagonals, each 1.2 wide every 6 units, cross to form the mesh. The 600
        // keeps the second value positive, since x - y goes down to about -113 here and fmod would
        // return negatives, which always pass the test below 1.2.
        float a = std::fmod(p.x + p.y, 6.0f), b = std::fmod(p.x - p.y + 600, 6.0f);
        return (a < 1.2f || b < 1.2f) ? rgb(70, 75, 100) : rgb(236, 240, 246);
    });
    l.pintar(rectangulo(316.5f, 281.5f, 323.5f, 288), rgb(255, 255, 255));
    l.pintar(rectangulo(316.5f, 284.5f, 323.5f, 285.5f), rgb(230, 60, 55));
    return cuantizar(l, false);
}

// idioma must affect just the two texts. generarImagenes compares this image with the Spanish one,
// and a pixel that differs outside the word band stops the generator; the same holds for fin.
Imagen inicio(int idioma) {
    Lienzo l(640, 480, rgb(0, 0, 0));
    playa(l, DIA, 330, 392, true, 21);
    // Rayos de sol detrás del título.
    for (int i = 0; i < 16; i += 2) {
        // Eight wedges of 22.5 degrees with equal gaps between them. Their length of 700 passes
        // the farthest corner of the canvas, about 489 away, and the half-plane cuts them just
        // below the horizon at 330.
        float a0 = 2 * PI * i / 16, a1 = 2 * PI * (i + 1) / 16;
        V2 c{320, 110};
        l.pintar(intersecar(poligono({c, c + V2{std::cos(a0), std::sin(a0)} * 700, c + V2{std::cos(a1), std::sin(a1)} * 700}),
                            semiplano({0, 331}, {0, 1})),
                 rgb(255, 255, 255, 0.13f));
    }
    dibujarNube(l, {-30, 150}, 3, 1.1f);
    dibujarNube(l, {500, 160}, 6, 1.0f);
    dibujarPersonaje(l, NARANJA, saludo(), Trazo{{150, 456}, 1.75f, 1});
    // The -1 mirrors the second character, so the two face each other across the ball.
    dibujarPersonaje(l, LIMA, postura(9), Trazo{{490, 456}, 1.75f, -1});
    dibujarPelota(l, {320, 280}, 34, 0.6f, false);
    conchas(l, {{60, 465}, {590, 470}, {330, 462}});
    escribir(l, textoEnIdioma(TEXTO_IMAGEN_TITULO, idioma), 320, 150,
             estiloTitulo(104, 75, 150, rgb(255, 245, 120), rgb(255, 140, 30), rgb(110, 35, 20), 7));
    escribir(l, textoEnIdioma(TEXTO_IMAGEN_LEMA, idioma), 320, 202,
             estiloTitulo(34, 175, 202, rgb(255, 255, 255), rgb(200, 240, 255), rgb(25, 60, 130), 4));
    return cuantizar(l, false);
}

Imagen fin(int idioma) {
    Lienzo l(640, 480, rgb(0, 0, 0));
    playa(l, OCASO, 330, 392, false, 31);
    for (int i = 0; i < 40; i++) {
        // Each star has its own seed, so changing how many there are leaves the others where they
        // were.
        Azar az(900 + i);
        V2 s{az.real(0, 640), az.real(5, 150)};
        l.pintar(circulo(s, az.real(0.6f, 1.4f)), rgb(255, 250, 230, az.real(0.4f, 0.9f)));
    }
    dibujarPersonaje(l, NARANJA, saludo(), Trazo{{200, 456}, 1.75f, 1});
    dibujarPersonaje(l, LIMA, saludo(), Trazo{{440, 456}, 1.75f, -1});
    escribir(l, textoEnIdioma(TEXTO_IMAGEN_HASTA_PRONTO, idioma), 320, 120,
             estiloTitulo(70, 68, 120, rgb(255, 255, 240), rgb(255, 200, 90), rgb(70, 30, 90), 6));
    escribir(l, textoEnIdioma(TEXTO_IMAGEN_GRACIAS, idioma), 320, 175,
             estiloTitulo(32, 150, 175, rgb(255, 255, 255), rgb(255, 225, 200), rgb(70, 30, 90), 4));
    return cuantizar(l, false);
}

Imagen cartel(bool ganado, int idioma) {
    Lienzo l(400, 160);
    // The panel covers 22..378 by 32..136, which is why its gradients run from 32 to 136; moving
    // it means changing those rows too.
    Forma panel = rectRedondeado({200, 84}, {178, 52}, 28);
    if (ganado) {
        l.conBorde(panel, degradadoY(rgb(255, 232, 110), rgb(255, 160, 40), 32, 136), rgb(165, 70, 15), 4);
        l.pintar(intersecar(engordar(panel, -7), semiplano({0, 62}, {0, 1})), rgb(255, 255, 255, 0.25f));
        Azar az(5);
        for (int i = 0; i < 18; i++) {
            V2 p{az.real(30, 370), az.real(40, 128)};
            // Confetti that falls in the central box, where the words go, is skipped and not drawn
            // again, so fewer than 18 pieces can appear. The skipped ones still advance the colour
            // index.
            if (std::fabs(p.y - 84) < 30 && std::fabs(p.x - 200) < 150) continue;
            static const Color conf[4] = {rgb(235, 60, 70), rgb(45, 125, 235), rgb(255, 255, 255), rgb(80, 200, 90)};
            l.pintar(rotar(rectRedondeado(p, {4, 2}, 1), p, az.real(0, PI)), conf[i % 4]);
        }
        // The first element names std::pair so that the type of the whole list can be deduced; the
        // others are converted to it. Every entry is a centre and an outer radius.
        for (auto [p, r] : {std::pair{V2{34, 34}, 26.0f}, {V2{366, 34}, 26.0f}, {V2{58, 136}, 15.0f}, {V2{342, 136}, 15.0f}})
            l.conBorde(estrella(p, 5, r, r * 0.45f, 0), degradadoY(rgb(255, 252, 190), rgb(255, 210, 40), p.y - r, p.y + r),
                       rgb(170, 85, 10), 3);
        escribir(l, textoEnIdioma(TEXTO_IMAGEN_SET_GANADO, idioma), 200, 101,
                 estiloTitulo(46, 62, 102, rgb(255, 255, 255), rgb(255, 245, 200), rgb(170, 60, 10), 5));
    } else {
        l.conBorde(panel, degradadoY(rgb(160, 185, 225), rgb(95, 120, 180), 32, 136), rgb(35, 45, 95), 4);
        l.pintar(intersecar(engordar(panel, -7), semiplano({0, 62}, {0, 1})), rgb(255, 255, 255, 0.2f));
        Forma nube = unir(unir(circulo({32, 28}, 15), circulo({52, 22}, 18)), capsula({28, 38}, {70, 38}, 10));
        l.conBorde(nube, degradadoY(rgb(225, 230, 240), rgb(160, 170, 190), 8, 50), rgb(60, 65, 95), 3);
        for (V2 g : {V2{30, 62}, V2{44, 70}, V2{58, 61}}) {
            // Each drop is a circle joined to a triangle whose tip is 10 units above the centre,
            // merged so that conBorde outlines a single shape.
            Forma gota = unir(circulo(g, 4), poligono({g + V2{-3.5f, -2}, g + V2{0, -10}, g + V2{3.5f, -2}}));
            l.conBorde(gota, rgb(120, 190, 255), rgb(35, 60, 120), 1.5f);
        }
        escribir(l, textoEnIdioma(TEXTO_IMAGEN_SET_PERDIDO, idioma), 212, 101,
                 estiloTitulo(46, 62, 102, rgb(245, 248, 255), rgb(205, 220, 250), rgb(35, 45, 95), 5));
    }
    return cuantizar(l, true);
}

// ---------------------------------------------------------------- icono

// El personaje naranja tocando la pelota con la mano sobre un cielo de playa,
// en un cuadrado redondeado de lado x lado píxeles (diseño en 256 unidades).
// Con mascara, el icono enmascarable de la página web: el cielo y la arena
// llenan todo el cuadrado (el sistema recorta la forma que quiera) y el dibujo,
// reducido hacia el centro, cabe en el círculo central de radio 0.4 x lado que
// toda máscara respeta.
Lienzo icono(int lado, bool mascara = false) {
    // Turns design units into pixels: a side of 64 gives 0.25. The plate and sand use it through
    // t, while the ball and the character receive positions already converted.
    const float k = lado / 256.0f;
    const Trazo t{{0, 0}, k};
    Lienzo l(lado, lado);
    // For the mask the rectangle exceeds the 256 units by one on each side, so its softened edge
    // falls outside and the border pixels are fully covered.
    Forma placa = mascara ? rectangulo(-1, -1, 257, 257) : rectRedondeado({128, 128}, {120, 120}, 44);
    const float s = mascara ? 0.72f : 1.0f;  // reducción del dibujo hacia el centro (128, 128)
    // Shrinks towards the centre first and then converts to pixels. With side 512 and mask, k is 2
    // and s 0.72, so the ball's (194, 48) becomes about (351, 141).
    auto aPixel = [&](float x, float y) { return V2{(128 + (x - 128) * s) * k, (128 + (y - 128) * s) * k}; };
    // The top of the sand is reduced by the same factor as the drawing, from 196 to about 177 with
    // mask, so the character keeps its place on it.
    const float arena = 128 + (196 - 128) * s;
    l.pintar(placa, degradadoY(rgb(60, 150, 235), rgb(185, 230, 255), 8, 180), t);
    l.pintar(intersecar(placa, semiplano({0, arena}, {0, -1})), degradadoY(rgb(250, 225, 160), rgb(235, 195, 120), arena, 248),
             t);
    const float escala = 1.7f;
    // dibujarPelota takes no Trazo, so the radius and the outline thickness have to be scaled by
    // hand along with the position.
    dibujarPelota(l, aPixel(194, 48), 32 * k * s, 0.6f, false, 2.2f * escala * k * s);
    dibujarPersonaje(l, NARANJA, saludo(), Trazo{aPixel(98, 238), escala * k * s, 1});
    // Returned as a canvas, without passing through cuantizar as the game images do.
    return l;
}

// Marca de pausa: se pone sobre el último cuadro mientras el juego está parado.
Imagen marcaPausa(int idioma) {
    Lienzo l(260, 100);
    Forma panel = rectRedondeado({130, 50}, {122, 42}, 22);
    l.conBorde(panel, degradadoY(rgb(55, 75, 140), rgb(25, 35, 80), 8, 92), rgb(245, 248, 255), 3.5f);
    l.pintar(intersecar(engordar(panel, -6), semiplano({0, 34}, {0, 1})), rgb(255, 255, 255, 0.15f));
    for (float x : {36.0f, 56.0f})  // el símbolo de pausa: dos barras
        l.conBorde(rectRedondeado({x, 45}, {6, 19}, 3), rgb(255, 255, 255), rgb(20, 25, 60), 2);
    escribir(l, textoEnIdioma(TEXTO_IMAGEN_PAUSA, idioma), 150, 60, estiloTitulo(42, 28, 60, rgb(255, 255, 255), rgb(200, 225, 255), rgb(20, 25, 60), 4));
    // With thickness 0, estiloTitulo also gives a zero shadow offset, so this small line has
    // neither a border width nor a displaced shadow.
    EstiloTexto pie = estiloTitulo(15, 70, 84, rgb(230, 238, 255), rgb(200, 215, 245), rgb(20, 25, 60), 0);
    escribir(l, textoEnIdioma(TEXTO_IMAGEN_P_SEGUIR, idioma), 150, 83, pie);
    return cuantizar(l, true);
}


// La preparación de teclas (--teclas): rótulos de 240x30, uno por cuadro, en
// el orden que el juego da por supuesto (TECLAS_CUADRO_* en generador.h).
Imagen tiraTeclas(int idioma) {
    // The position in this table is the cell number, and the k <= 1 and k <= 5 tests below rely on
    // it: two players first, then the four actions. Inserting an entry means adjusting those
    // limits as well.
    const int numeros[TECLAS_CUADROS] = {TEXTO_IMAGEN_JUGADOR_1, TEXTO_IMAGEN_JUGADOR_2, TEXTO_IMAGEN_IZQUIERDA,
                                         TEXTO_IMAGEN_DERECHA,   TEXTO_IMAGEN_SALTAR,    TEXTO_IMAGEN_GOLPEAR,
                                         TEXTO_IMAGEN_PULSA,     TEXTO_IMAGEN_OCUPADA,   TEXTO_IMAGEN_NO_VALE};
    const char* textos[TECLAS_CUADROS];
    for (int k = 0; k < TECLAS_CUADROS; k++) textos[k] = textoEnIdioma(numeros[k], idioma);
    Lienzo l(TECLAS_ANCHO * TECLAS_CUADROS, TECLAS_ALTO);
    const float medio = TECLAS_ALTO / 2.0f;
    for (int k = 0; k < TECLAS_CUADROS; k++) {
        float cx = k * TECLAS_ANCHO + TECLAS_ANCHO / 2.0f;
        if (k <= 1) {
            l.pintar(rectRedondeado({cx, medio}, {90, 13}, 10), k == 0 ? NARANJA.medio : LIMA.oscuro);
            escribir(l, textos[k], cx, 23, estiloTitulo(20, 6, 24, rgb(255, 255, 255), rgb(235, 240, 255), rgb(20, 25, 60), 2));
        } else if (k <= 5) {
            escribir(l, textos[k], cx, 25, estiloTitulo(28, 2, 26, rgb(255, 255, 255), rgb(255, 225, 90), rgb(30, 40, 105), 3));
        } else if (k == TECLAS_CUADRO_OCUPADA || k == TECLAS_CUADRO_NO_VALE) {
            l.conBorde(rectRedondeado({cx, medio}, {110, 12}, 10), rgb(225, 45, 45), rgb(255, 255, 255), 2);
            escribir(l, textos[k], cx, 21, estiloTitulo(17, 8, 24, rgb(255, 255, 255), rgb(255, 230, 230), rgb(110, 10, 10), 2));
        } else {
            // Lowers the size just when the text, measured at 17, is wider than the cell minus 12
            // pixels. In a 240-pixel cell, a text 300 wide gets 17 * 228 / 300, about 12.9.
            float tam = std::min(17.0f, 17.0f * (TECLAS_ANCHO - 12) / anchoTexto(textos[k], 17));
            escribir(l, textos[k], cx, 21, estiloTitulo(tam, 8, 24, rgb(255, 255, 255), rgb(215, 230, 255), rgb(20, 25, 60), 2));
        }
    }
    return cuantizar(l, true);
}

// Las letras de LETRAS_DIBUJADAS (textos.h, un cuadro cada una), para escribir los
// nombres de las teclas y controles elegidos y el aviso de que no se
// guardarán. Cada letra queda entera dentro de su cuadro, con una columna
// libre a cada lado: la que no cabe a lo ancho (la m, la w) se estrecha,
// nunca pisa a la vecina.
// Cada carácter de un texto UTF-8, con sus bytes.
std::vector<std::string> letrasUtf8(const std::string& texto) {
    std::vector<std::string> r;
    for (unsigned char c : texto) {
        // Bytes of the form 10xxxxxx continue a character, so they join the previous entry: the
        // two bytes of ñ end up in one string. A continuation byte at the very start has nothing
        // to join and becomes its own entry.
        if ((c & 0xC0) == 0x80 && !r.empty()) r.back() += char(c);
        else r.push_back(std::string(1, char(c)));
    }
    return r;
}

Imagen tiraLetras() {
    constexpr float TAM = 14, BASE = 13;
    // The loop reads NUM_LETRAS entries from here, so LETRAS_DIBUJADAS must hold at least that
    // many characters.
    const std::vector<std::string> letras = letrasUtf8(LETRAS_DIBUJADAS);
    Lienzo l(LETRA_ANCHO * NUM_LETRAS, LETRA_ALTO);
    for (int k = 0; k < NUM_LETRAS; k++) {
        // Cada letra en un lienzo con un cuadro de margen alrededor, para ver
        // lo que ocupa de verdad; su cuadro es el del centro.
        Lienzo suelta;
        int x0 = 0, x1 = 0;
        // Reduces the size by a quarter each time until the letter fits the cell's height, or
        // until it reaches 6. The loop has no condition of its own; the break after measuring ends
        // it.
        for (float tam = TAM;; tam -= 0.25f) {
            EstiloTexto e = estiloTitulo(tam, LETRA_ALTO + 3.0f, LETRA_ALTO + 17.0f, rgb(255, 255, 255), rgb(255, 240, 170),
                                         rgb(20, 25, 60), 1.5f);
            e.sombra = {0, 0};
            suelta = Lienzo(LETRA_ANCHO * 3, LETRA_ALTO * 3);
            escribir(suelta, letras[k], LETRA_ANCHO * 1.5f, LETRA_ALTO + BASE, e);
            // The limits start reversed so that the first painted pixel sets them. A blank letter
            // leaves them that way, which passes both the height and the width tests, and its
            // empty cell is copied as it is.
            int y0 = suelta.h, y1 = -1;
            x0 = suelta.w, x1 = -1;
            for (int y = 0; y < suelta.h; y++)
                for (int x = 0; x < suelta.w; x++)
                    if (suelta.px[size_t(y) * suelta.w + x].a > 0)
                        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            if ((y0 >= LETRA_ALTO && y1 < 2 * LETRA_ALTO) || tam <= 6) break;
        }
        // The central cell spans columns LETRA_ANCHO to 2 * LETRA_ANCHO - 1. Requiring one column
        // less at each end guarantees the free column on both sides.
        if (x0 >= LETRA_ANCHO + 1 && x1 <= 2 * LETRA_ANCHO - 2) {
            l.pegar(suelta, k * LETRA_ANCHO, 0, LETRA_ANCHO, LETRA_ALTO, LETRA_ANCHO, LETRA_ALTO);
            continue;
        }
        // Demasiado ancha: sus columnas x0..x1 se reparten, promediadas, entre
        // las columnas 1..LETRA_ANCHO-2 del cuadro.
        const float paso = float(x1 + 1 - x0) / (LETRA_ANCHO - 2);
        for (int y = 0; y < LETRA_ALTO; y++)
            for (int d = 0; d < LETRA_ANCHO - 2; d++) {
                // Each target column averages the source range from a to b, weighting partly
                // covered columns. If 12 columns starting at 10 go into 8, paso is 1.5 and d = 1
                // covers 11.5 to 13: half of column 11 and the whole of 12.
                const float a = x0 + d * paso, b = a + paso;
                Color suma{0, 0, 0, 0};
                for (int x = int(a); x < b; x++) {
                    const float peso = std::min(b, x + 1.0f) - std::max(a, float(x));
                    const Color& c = suelta.px[size_t(y + LETRA_ALTO) * suelta.w + x];
                    suma = {suma.r + c.r * peso, suma.g + c.g * peso, suma.b + c.b * peso, suma.a + c.a * peso};
                }
                // The weights add up to paso, so dividing by it gives the average. The + 1 skips
                // the free column on the left.
                l.px[size_t(y) * l.w + k * LETRA_ANCHO + 1 + d] = {suma.r / paso, suma.g / paso, suma.b / paso, suma.a / paso};
            }
    }
    return cuantizar(l, true);
}

}  // namespace

// La banda de palabras de `im` (BANDAS_DE_PALABRAS, idioma.h); fuera de
// ella, `im` ha de ser igual que `comun`, la de ima/ sobre la que el juego
// la pone: si no, lo dice y se para (hay que ensanchar la banda).
Imagen recortarBanda(const char* nombre, const Imagen& im, const Imagen& comun) {
    const BandaDePalabras* b = bandaDePalabras(nombre);
    for (int y = 0; b && y < im.h; y++)
        for (int x = 0; x < im.w; x++) {
            const bool dentro = x >= b->x && x < b->x + b->w && y >= b->y && y < b->y + b->h;
            // Three bytes per pixel. The same index is used for both images, so comun must have
            // the same dimensions as im.
            const size_t k = (size_t(y) * im.w + x) * 3;
            if (!dentro && !std::equal(&im.rgb[k], &im.rgb[k] + 3, &comun.rgb[k])) {
                std::fprintf(stderr, "las palabras de %s salen de su banda en (%d, %d): ensánchala en idioma.h\n", nombre, x, y);
                std::exit(1);
            }
        }
    Imagen r{b->w, b->h, im.clave, std::vector<uint8_t>(size_t(b->w) * b->h * 3), {}, {}};
    // Copies the band row by row, moving from the full image's row width to the band's own.
    for (int y = 0; y < b->h; y++)
        std::copy_n(&im.rgb[(size_t(y + b->y) * im.w + b->x) * 3], size_t(b->w) * 3, &r.rgb[size_t(y) * b->w * 3]);
    return r;
}

// The number after each image is how many cells its strip has, and it must match the count used by
// the function that draws it.
std::vector<Recurso> generarImagenes() {
    std::vector<Recurso> r = {
        {"fondo.bmp", fondo(), 1},
        {"personaje_1.bmp", tiraPersonaje(NARANJA, 1), 10},
        {"personaje_2.bmp", tiraPersonaje(LIMA, -1), 10},
        {"pelota.bmp", tiraPelota(false), PELOTA_CUADROS},
        {"pelota2.bmp", tiraPelota(true), PELOTA_CUADROS},
        {"nube.bmp", tiraNubes(), 10},
        {"fuente.bmp", tiraCifras(), 10},
        {"bang.bmp", golpe(), 1},
        {"letras.bmp", tiraLetras(), NUM_LETRAS},
    };
    // Las que llevan palabras, en cada idioma: en ima/ las de español (las
    // de la consola, tal cual), en ima/<carpeta> las de los demás
    // (carpetaDeIdioma) con paleta de 8 bits, como los rótulos de la
    // preparación (solo del escritorio): la página web se baja todas juntas
    // en un archivo que el navegador guarda si no pasa de unos 6 MB.
    for (int idioma : {IDIOMA_ES, IDIOMA_EN}) {
        // The folder is put in front of the file name with nothing in between, so it has to bring
        // its own separator. When it is empty, the images go in whole and, except for teclas.bmp,
        // without being converted to a palette.
        const std::string c = carpetaDeIdioma(idioma);
        auto suya = [&](Imagen im) { return c.empty() ? im : aPaleta(im); };
        // Las de toda la pantalla, solo la banda de sus palabras (BANDAS_DE_PALABRAS).
        auto banda = [&](const char* nombre, Imagen im, const Imagen& comun) {
            return c.empty() ? im : aPaleta(recortarBanda(nombre, im, comun));
        };
        // The Spanish versions are the reference against which the words of the other language are
        // cut out; in the pass with the empty folder they are drawn but not used.
        const Imagen inicioComun = inicio(IDIOMA_ES), finComun = fin(IDIOMA_ES);
        r.push_back({c + "inicio.bmp", banda("inicio.bmp", inicio(idioma), inicioComun), 1});
        r.push_back({c + "fin.bmp", banda("fin.bmp", fin(idioma), finComun), 1});
        r.push_back({c + "win.bmp", suya(cartel(true, idioma)), 1});
        r.push_back({c + "lose.bmp", suya(cartel(false, idioma)), 1});
        r.push_back({c + "pausa.bmp", suya(marcaPausa(idioma)), 1});
        // This one goes through aPaleta in both languages, unlike the images above, which skip it
        // when the folder is empty.
        r.push_back({c + "teclas.bmp", aPaleta(tiraTeclas(idioma)), TECLAS_CUADROS});
    }
    return r;
}

// Every size is drawn from the shapes at its own resolution instead of being reduced from a larger
// image, so the edges are computed for that size.
std::vector<Icono> generarIconos() {
    std::vector<Icono> r;
    for (int lado : {32, 64, 128, 256}) r.push_back({"icono/tumbleon_" + std::to_string(lado) + ".png", icono(lado)});
    // Los de la página web instalada como aplicación (src/plataforma/web/manifest.webmanifest).
    for (int lado : {192, 512}) r.push_back({"icono/tumbleon_" + std::to_string(lado) + ".png", icono(lado)});
    r.push_back({"icono/tumbleon_mascara_512.png", icono(512, true)});
    return r;
}
