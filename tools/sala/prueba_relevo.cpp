// The relay's rooms, seats and limits without sockets: what each connection
// is sent for what it and the others sent, a table of clients that break a
// rule or a limit (each closed with its reason while a match in another room
// goes on), a seat kept for a return with its token, and the watchers' view.
#include "relevo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A fixed sequence (xorshift): the same codes and tokens every run.
uint64_t estadoAzar = 1;
void azarDePrueba(uint8_t* destino, size_t cuantos)
{
    for (size_t i = 0; i < cuantos; i++) {
        estadoAzar ^= estadoAzar << 13;
        estadoAzar ^= estadoAzar >> 7;
        estadoAzar ^= estadoAzar << 17;
        destino[i] = static_cast<uint8_t>(estadoAzar >> 24);
    }
}

Mensaje adios()
{
    return mensajeVacio(MENSAJE_ADIOS);
}

std::vector<uint8_t> bytesDe(const Mensaje& m)
{
    std::vector<uint8_t> b;
    escribirMensaje(m, &b);
    return b;
}

Mensaje conCodigo(int tipo, const std::string& codigo)
{
    Mensaje m = mensajeVacio(tipo);
    memcpy(m.codigo, codigo.data(), CODIGO_SALA_LARGO);
    return m;
}

Mensaje entradas(uint32_t primero, int cuenta, uint8_t base)
{
    Mensaje m = mensajeVacio(MENSAJE_ENTRADAS);
    m.primero = primero;
    m.cuenta = cuenta;
    for (int k = 0; k < cuenta; k++) {
        m.entradas[k] = static_cast<uint8_t>((base + primero + static_cast<uint32_t>(k)) % 16);
    }
    return m;
}

struct Banco {
    Relevo r;
    uint32_t ahora = 1000;

    Banco()
    {
        estadoAzar = 1;
        iniciarRelevo(&r, azarDePrueba);
    }
    void conectar(int id, const std::string& direccion = "127.0.0.1", const std::string& ruta = "/")
    {
        abrirConexion(&r, id, direccion, ruta, ahora);
    }
    void enviar(int id, const std::vector<uint8_t>& b)
    {
        recibirDeConexion(&r, id, b.data(), b.size(), ahora);
    }
    void enviar(int id, const Mensaje& m)
    {
        enviar(id, bytesDe(m));
    }
    // Everything waiting for `id`, read back.
    std::vector<Mensaje> recibir(int id)
    {
        std::vector<Mensaje> v;
        std::vector<uint8_t> b;
        while (tomarSalida(&r, id, &b)) {
            Mensaje m;
            std::string error;
            EXPECT_EQ(leerMensaje(b.data(), b.size(), &m, &error), 0) << error;
            v.push_back(m);
        }
        return v;
    }
    // A room with both players in it: host `a`, guest `b`. Its code.
    std::string sala(int a, int b, const std::string& direccion = "127.0.0.1")
    {
        conectar(a, direccion);
        conectar(b, direccion);
        enviar(a, mensajeVacio(MENSAJE_CREAR_SALA));
        const std::vector<Mensaje> suyo = recibir(a);
        EXPECT_EQ(suyo.size(), 1u);
        const std::string codigo(suyo.at(0).codigo, CODIGO_SALA_LARGO);
        enviar(b, conCodigo(MENSAJE_UNIRSE, codigo));
        recibir(a);
        recibir(b);
        return codigo;
    }
    // A's message reaches b unchanged, and nothing else does.
    void pasa(int a, int b)
    {
        Mensaje ping = mensajeVacio(MENSAJE_PING);
        ping.marca = ahora;
        enviar(a, ping);
        const std::vector<Mensaje> v = recibir(b);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].tipo, MENSAJE_PING);
        EXPECT_EQ(v[0].marca, ahora);
    }
    // The ADIOS `id` was last sent, and that it is to close (-1: none).
    int motivoDeCierre(int id)
    {
        const std::vector<Mensaje> v = recibir(id);
        if (v.empty() || v.back().tipo != MENSAJE_ADIOS || !debeCerrarse(&r, id)) {
            return -1;
        }
        return v.back().motivo;
    }
};

TEST(Relevo, DosJugadoresSeEncuentranPorElCodigo)
{
    Banco t;
    t.conectar(1);
    t.conectar(2);
    t.enviar(1, mensajeVacio(MENSAJE_CREAR_SALA));
    const std::vector<Mensaje> anfitrion = t.recibir(1);
    ASSERT_EQ(anfitrion.size(), 1u);
    ASSERT_EQ(anfitrion[0].tipo, MENSAJE_SALA);
    EXPECT_EQ(anfitrion[0].asiento, ASIENTO_ANFITRION);
    const std::string codigo(anfitrion[0].codigo, CODIGO_SALA_LARGO);
    ASSERT_EQ(t.r.registro.size(), 1u);
    EXPECT_EQ(t.r.registro[0], "sala " + codigo + " abierta");

    t.enviar(2, conCodigo(MENSAJE_UNIRSE, codigo));
    const std::vector<Mensaje> invitado = t.recibir(2);
    ASSERT_EQ(invitado.size(), 2u);
    EXPECT_EQ(invitado[0].tipo, MENSAJE_SALA);
    EXPECT_EQ(invitado[0].asiento, ASIENTO_INVITADO);
    EXPECT_NE(memcmp(invitado[0].ficha, anfitrion[0].ficha, FICHA_LARGO), 0);
    EXPECT_EQ(invitado[1].tipo, MENSAJE_RIVAL);
    EXPECT_EQ(invitado[1].enSala, 1);
    const std::vector<Mensaje> aviso = t.recibir(1);
    ASSERT_EQ(aviso.size(), 1u);
    EXPECT_EQ(aviso[0].tipo, MENSAJE_RIVAL);

    // Both ways, byte for byte.
    Mensaje hola = mensajeVacio(MENSAJE_HOLA);
    hola.version = PROTOCOLO_VERSION;
    hola.reglas = 0x1234;
    t.enviar(1, hola);
    std::vector<uint8_t> b;
    ASSERT_TRUE(tomarSalida(&t.r, 2, &b));
    EXPECT_EQ(b, bytesDe(hola));
    t.pasa(2, 1);

    // Both leave: the room closes with one line.
    t.r.registro.clear();
    t.enviar(1, adios());
    t.enviar(2, adios());
    cerrarConexion(&t.r, 1, t.ahora);
    cerrarConexion(&t.r, 2, t.ahora + 1500);
    EXPECT_EQ(salaDe(&t.r, codigo), nullptr);
    ASSERT_EQ(t.r.registro.size(), 1u);
    EXPECT_EQ(t.r.registro[0].rfind("sala " + codigo + " cerrada: 1.5 s, ", 0), 0u) << t.r.registro[0];
}

// The glue's pieces: a message in fragments arrives whole, once; one that
// grows past the limit closes its connection with the limit's reason and
// nothing of it arrives.
TEST(Relevo, UnMensajeEnPiezasLlegaEnteroYUnoDemasiadoGrandeSeCierra)
{
    Banco t;
    t.conectar(1);
    const std::vector<uint8_t> crear = bytesDe(mensajeVacio(MENSAJE_CREAR_SALA));
    Piezas piezas;
    for (size_t i = 0; i < crear.size(); i++) {
        recibirPieza(&t.r, 1, &piezas, &crear[i], 1, i + 1 == crear.size(), t.ahora);
        if (i + 1 < crear.size()) {
            EXPECT_TRUE(t.recibir(1).empty()) << "after piece " << i;
        }
    }
    const std::vector<Mensaje> sala = t.recibir(1);
    ASSERT_EQ(sala.size(), 1u);
    EXPECT_EQ(sala[0].tipo, MENSAJE_SALA);

    t.conectar(2);
    Piezas otra;
    const std::vector<uint8_t> mitad(RELEVO_MENSAJE_MAXIMO / 2 + 1, 0);
    recibirPieza(&t.r, 2, &otra, mitad.data(), mitad.size(), false, t.ahora);
    EXPECT_TRUE(t.recibir(2).empty());
    recibirPieza(&t.r, 2, &otra, mitad.data(), mitad.size(), false, t.ahora);
    recibirPieza(&t.r, 2, &otra, crear.data(), crear.size(), true, t.ahora);  // the rest, dropped
    EXPECT_EQ(t.motivoDeCierre(2), MOTIVO_LIMITE);
    EXPECT_TRUE(otra.parcial.empty());
    EXPECT_EQ(t.r.registro.size(), 1u);  // no second room
}

TEST(Relevo, LosCodigosSonDelAlfabetoYSinSesgo)
{
    // Bytes from 248 (8 * 31) up would favour the first letters: they are skipped.
    uint8_t siguiente = 248;
    static uint8_t* p = &siguiente;
    const std::string codigo = codigoNuevo([](uint8_t* d, size_t n) {
        for (size_t i = 0; i < n; i++) {
            d[i] = (*p)++;
        }
    });
    // 248..255 skipped, then 0, 1, 2...: the alphabet from its start.
    EXPECT_EQ(codigo, std::string(CODIGO_SALA_ALFABETO).substr(0, CODIGO_SALA_LARGO));
    for (const char letra : std::string("01OIL")) {
        EXPECT_EQ(std::string(CODIGO_SALA_ALFABETO).find(letra), std::string::npos);
    }
}

struct CasoHostil {
    const char* nombre;
    // Sets up connection 10 (and what else it needs) in a relay whose room
    // `codigo` holds players 1 and 2; then 10 does what it does.
    std::function<void(Banco&, const std::string& codigo)> hacer;
    int motivo;  // the ADIOS connection 10 is sent before it is closed
};

TEST(Relevo, UnClienteQueRompeUnaReglaSeVaConSuRazonYLaOtraSalaSigue)
{
    const std::vector<CasoHostil> casos = {
        {"basura", [](Banco& t, const std::string&) { t.conectar(10); t.enviar(10, std::vector<uint8_t>{0xFF, 0, 1}); },
         MOTIVO_MENSAJE},
        {"un mensaje vacio", [](Banco& t, const std::string&) { t.conectar(10); t.enviar(10, std::vector<uint8_t>{}); },
         MOTIVO_MENSAJE},
        {"demasiado grande", [](Banco& t, const std::string&) { t.conectar(10); mensajeDemasiadoGrande(&t.r, 10); },
         MOTIVO_LIMITE},
        {"un mensaje de jugador sin sala",
         [](Banco& t, const std::string&) { t.conectar(10); t.enviar(10, entradas(1, 4, 0)); }, MOTIVO_MENSAJE},
        {"un mensaje que solo da el servidor",
         [](Banco& t, const std::string& c) { t.conectar(10); t.enviar(10, conCodigo(MENSAJE_SALA, c)); },
         MOTIVO_MENSAJE},
        {"un codigo que no existe",
         [](Banco& t, const std::string&) { t.conectar(10); t.enviar(10, conCodigo(MENSAJE_UNIRSE, "ABCDEFGHJ")); },
         MOTIVO_SALA_DESCONOCIDA},
        {"mirar un codigo que no existe",
         [](Banco& t, const std::string&) { t.conectar(10); t.enviar(10, conCodigo(MENSAJE_MIRAR, "ABCDEFGHJ")); },
         MOTIVO_SALA_DESCONOCIDA},
        {"un tercer jugador", [](Banco& t, const std::string& c) { t.conectar(10); t.enviar(10, conCodigo(MENSAJE_UNIRSE, c)); },
         MOTIVO_SALA_LLENA},
        {"volver con otra ficha",
         [](Banco& t, const std::string& c) {
             t.conectar(10);
             Mensaje m = conCodigo(MENSAJE_VOLVER, c);
             m.asiento = ASIENTO_INVITADO;
             t.enviar(10, m);
         },
         MOTIVO_FICHA},
        {"una inundacion",
         [](Banco& t, const std::string&) {
             t.conectar(10);
             for (int i = 0; i < RELEVO_RAFAGA + 1; i++) {
                 t.enviar(10, mensajeVacio(MENSAJE_PING));
             }
         },
         MOTIVO_LIMITE},
        {"demasiadas conexiones desde una direccion",
         [](Banco& t, const std::string&) {
             for (int i = 0; i < RELEVO_CONEXIONES_POR_DIRECCION; i++) {
                 t.conectar(100 + i, "127.0.0.9");
             }
             t.conectar(10, "127.0.0.9");
         },
         MOTIVO_LIMITE},
        {"un miron que juega",
         [](Banco& t, const std::string& c) {
             t.conectar(10);
             t.enviar(10, conCodigo(MENSAJE_MIRAR, c));
             t.recibir(10);
             t.enviar(10, entradas(1, 4, 0));
         },
         MOTIVO_MENSAJE},
        {"el invitado da la semilla",
         [](Banco& t, const std::string&) {
             t.sala(11, 10);
             t.enviar(10, mensajeVacio(MENSAJE_PARTIDA));
         },
         MOTIVO_MENSAJE},
        {"un jugador que crea otra sala",
         [](Banco& t, const std::string&) {
             t.sala(10, 11);
             t.enviar(10, mensajeVacio(MENSAJE_CREAR_SALA));
         },
         MOTIVO_MENSAJE},
        {"una ruta que no nombra una sala",
         [](Banco& t, const std::string&) { t.conectar(10, "127.0.0.1", "/sala/ABCDEFGH"); }, MOTIVO_MENSAJE},
        {"crear la sala de un codigo que ya la tiene",
         [](Banco& t, const std::string& c) {
             t.conectar(10, "127.0.0.1", "/sala/" + c);
             t.enviar(10, mensajeVacio(MENSAJE_CREAR_SALA));
         },
         MOTIVO_SALA_LLENA},
        {"unirse a otra sala que la de su ruta",
         [](Banco& t, const std::string& c) {
             t.conectar(10, "127.0.0.1", "/sala/ABCDEFGHJ");
             t.enviar(10, conCodigo(MENSAJE_UNIRSE, c));
         },
         MOTIVO_MENSAJE},
        {"mirar otra sala que la de su ruta",
         [](Banco& t, const std::string& c) {
             t.conectar(10, "127.0.0.1", "/sala/ABCDEFGHJ");
             t.enviar(10, conCodigo(MENSAJE_MIRAR, c));
         },
         MOTIVO_MENSAJE},
        {"volver a otra sala que la de su ruta",
         [](Banco& t, const std::string& c) {
             t.conectar(10, "127.0.0.1", "/sala/ABCDEFGHJ");
             Mensaje m = conCodigo(MENSAJE_VOLVER, c);
             m.asiento = ASIENTO_INVITADO;
             t.enviar(10, m);  // refused for the path before its token is looked at
         },
         MOTIVO_MENSAJE},
        {"callado demasiado tiempo",
         [](Banco& t, const std::string&) {
             t.conectar(10);
             t.ahora += RELEVO_INACTIVIDAD_MS / 2;
             t.enviar(1, mensajeVacio(MENSAJE_PING));  // the match goes on meanwhile
             t.enviar(2, mensajeVacio(MENSAJE_PING));
             t.ahora += RELEVO_INACTIVIDAD_MS / 2 + 1;
             revisarRelevo(&t.r, t.ahora);
         },
         MOTIVO_SILENCIO},
    };
    for (const CasoHostil& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Banco t;
        const std::string codigo = t.sala(1, 2, "127.0.0.2");
        caso.hacer(t, codigo);
        EXPECT_EQ(t.motivoDeCierre(10), caso.motivo);
        EXPECT_TRUE(debeCerrarse(&t.r, 10));
        // Whatever it sends now goes nowhere.
        t.enviar(10, mensajeVacio(MENSAJE_PING));
        EXPECT_TRUE(t.recibir(10).empty());
        cerrarConexion(&t.r, 10, t.ahora);
        // The other room never noticed.
        t.recibir(1);
        t.recibir(2);
        t.pasa(1, 2);
        t.pasa(2, 1);
        EXPECT_NE(salaDe(&t.r, codigo), nullptr);
    }
}

TEST(Relevo, LaRutaDiceSiNombraUnaSala)
{
    const struct {
        const char* ruta;
        int lectura;
    } casos[] = {
        {"/", RUTA_SIN_SALA},
        {"/sala/ABCDEFGHJ", RUTA_SALA},
        {"/sala/23456789Z", RUTA_SALA},
        {"/sala/abcdefghj", RUTA_MALA},      // codes are upper case
        {"/sala/ABCDEFGH", RUTA_MALA},       // one short
        {"/sala/ABCDEFGHJK", RUTA_MALA},     // one too many
        {"/sala/ABCDEFGH0", RUTA_MALA},      // 0 is not in the alphabet
        {"/sala/ABCDEFGHJ/", RUTA_MALA},
        {"/sala/", RUTA_MALA},
        {"/sala", RUTA_MALA},
        {"/otra/ABCDEFGHJ", RUTA_MALA},
        {"", RUTA_MALA},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ruta);
        std::string codigo;
        EXPECT_EQ(leerRuta(caso.ruta, &codigo), caso.lectura);
        EXPECT_EQ(codigo, caso.lectura == RUTA_SALA ? std::string(caso.ruta).substr(6) : "");
    }
}

TEST(Relevo, SoloAlProxySeLeCreeLaDireccionQueReenvia)
{
    const struct {
        const char* par;
        const char* reenviada;
        const char* proxy;
        const char* cuenta;
    } casos[] = {
        {"198.51.100.7", "203.0.113.5", "", "198.51.100.7"},             // no proxy: the header is ignored
        {"198.51.100.7", "203.0.113.5", "127.0.0.1", "198.51.100.7"},    // not from the proxy: ignored
        {"127.0.0.1", "203.0.113.5", "127.0.0.1", "203.0.113.5"},
        {"127.0.0.1", "10.9.9.9, 203.0.113.5", "127.0.0.1", "203.0.113.5"},  // the proxy's is the last
        {"127.0.0.1", "2001:db8::1", "127.0.0.1", "2001:db8::1"},
        {"127.0.0.1", "", "127.0.0.1", "127.0.0.1"},                     // the proxy named nobody
        {"127.0.0.1", "203.0.113.5, ", "127.0.0.1", "127.0.0.1"},
        {"127.0.0.1", "<script>", "127.0.0.1", "127.0.0.1"},            // not an address
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.par) + " / " + caso.reenviada + " / " + caso.proxy);
        EXPECT_EQ(direccionDelCliente(caso.par, caso.reenviada, caso.proxy), caso.cuenta);
    }
}

// Connections that name the room in their path: the host's makes it under
// that code, the guest's, a watcher's and a return's reach it, and nothing
// is drawn for the code.
TEST(Relevo, LaSalaDeLaRutaLlevaSuCodigo)
{
    Banco t;
    const std::string codigo = "QRSTUVWXY";
    const std::string ruta = "/sala/" + codigo;
    t.conectar(1, "127.0.0.1", ruta);
    t.conectar(2, "127.0.0.1", ruta);
    t.conectar(3, "127.0.0.1", ruta);
    t.enviar(1, mensajeVacio(MENSAJE_CREAR_SALA));
    const std::vector<Mensaje> anfitrion = t.recibir(1);
    ASSERT_EQ(anfitrion.size(), 1u);
    ASSERT_EQ(anfitrion[0].tipo, MENSAJE_SALA);
    EXPECT_EQ(std::string(anfitrion[0].codigo, CODIGO_SALA_LARGO), codigo);
    ASSERT_EQ(t.r.registro.size(), 1u);
    EXPECT_EQ(t.r.registro[0], "sala " + codigo + " abierta");
    ASSERT_NE(salaDe(&t.r, codigo), nullptr);

    t.enviar(2, conCodigo(MENSAJE_UNIRSE, codigo));
    const Mensaje sala = t.recibir(2).at(0);
    EXPECT_EQ(sala.asiento, ASIENTO_INVITADO);
    t.recibir(1);
    t.enviar(3, conCodigo(MENSAJE_MIRAR, codigo));
    EXPECT_EQ(t.recibir(3).at(0).asiento, ASIENTO_MIRON);
    t.pasa(1, 2);

    // The guest cut off, back on a new connection to the same path.
    cerrarConexion(&t.r, 2, t.ahora);
    t.recibir(1);
    t.conectar(4, "127.0.0.1", ruta);
    Mensaje volver = conCodigo(MENSAJE_VOLVER, codigo);
    volver.asiento = ASIENTO_INVITADO;
    memcpy(volver.ficha, sala.ficha, FICHA_LARGO);
    t.enviar(4, volver);
    EXPECT_EQ(t.recibir(4).at(0).tipo, MENSAJE_SALA);
    t.recibir(1);
    t.pasa(4, 1);
    t.pasa(1, 4);
}

TEST(Relevo, NoHayMasSalasQueElLimite)
{
    Banco t;
    for (int i = 0; i < RELEVO_SALAS_MAXIMAS; i++) {
        t.conectar(i, "127.1." + std::to_string(i / 200) + "." + std::to_string(i % 200));
        t.enviar(i, mensajeVacio(MENSAJE_CREAR_SALA));
    }
    EXPECT_EQ(t.r.salas.size(), static_cast<size_t>(RELEVO_SALAS_MAXIMAS));
    t.conectar(-1, "127.0.0.1");
    t.enviar(-1, mensajeVacio(MENSAJE_CREAR_SALA));
    EXPECT_EQ(t.motivoDeCierre(-1), MOTIVO_LIMITE);
    EXPECT_EQ(t.r.salas.size(), static_cast<size_t>(RELEVO_SALAS_MAXIMAS));
}

// A player cut off keeps its seat for a while: the other is told, and the
// token brings it back (on a new connection) to the same room and seat.
TEST(Relevo, ElAsientoEsperaAQuienVuelveConSuFicha)
{
    struct Caso {
        const char* nombre;
        uint32_t fuera;   // ms away
        bool vuelve;      // back in its seat
    };
    for (const Caso& caso : {Caso{"enseguida", 100, true}, Caso{"casi al limite", RELEVO_ASIENTO_GUARDADO_MS - 100, true},
                             Caso{"tarde", RELEVO_ASIENTO_GUARDADO_MS + 600, false}}) {
        SCOPED_TRACE(caso.nombre);
        Banco t;
        t.conectar(1);
        t.conectar(2);
        t.enviar(1, mensajeVacio(MENSAJE_CREAR_SALA));
        const std::string codigo(t.recibir(1).at(0).codigo, CODIGO_SALA_LARGO);
        t.enviar(2, conCodigo(MENSAJE_UNIRSE, codigo));
        const Mensaje sala = t.recibir(2).at(0);
        t.recibir(1);

        cerrarConexion(&t.r, 2, t.ahora);
        const std::vector<Mensaje> aviso = t.recibir(1);
        ASSERT_EQ(aviso.size(), 1u);
        EXPECT_EQ(aviso[0].tipo, MENSAJE_RIVAL);
        EXPECT_EQ(aviso[0].enSala, 0);
        for (uint32_t pasado = 0; pasado < caso.fuera; pasado += 500) {
            t.ahora += std::min<uint32_t>(500, caso.fuera - pasado);
            t.enviar(1, mensajeVacio(MENSAJE_PING));  // nobody to pass it to
            revisarRelevo(&t.r, t.ahora);
        }
        EXPECT_TRUE(t.recibir(1).empty());

        t.conectar(3);
        Mensaje volver = conCodigo(MENSAJE_VOLVER, codigo);
        volver.asiento = ASIENTO_INVITADO;
        memcpy(volver.ficha, sala.ficha, FICHA_LARGO);
        t.enviar(3, volver);
        if (!caso.vuelve) {
            EXPECT_EQ(t.motivoDeCierre(3), MOTIVO_FICHA);
            continue;
        }
        const std::vector<Mensaje> vuelta = t.recibir(3);
        ASSERT_EQ(vuelta.size(), 2u);
        EXPECT_EQ(vuelta[0].tipo, MENSAJE_SALA);
        EXPECT_EQ(vuelta[0].asiento, ASIENTO_INVITADO);
        EXPECT_EQ(vuelta[1].tipo, MENSAJE_RIVAL);
        EXPECT_EQ(t.recibir(1).at(0).enSala, 1);
        t.pasa(1, 3);
        t.pasa(3, 1);
    }
}

// A player back on a new connection before its old one was seen to go:
// the new one takes the seat, the old one is closed and passes nothing on.
TEST(Relevo, LaFichaEnUnaConexionNuevaEchaALaVieja)
{
    Banco t;
    t.conectar(1);
    t.conectar(2);
    t.enviar(1, mensajeVacio(MENSAJE_CREAR_SALA));
    const Mensaje sala = t.recibir(1).at(0);
    const std::string codigo(sala.codigo, CODIGO_SALA_LARGO);
    t.enviar(2, conCodigo(MENSAJE_UNIRSE, codigo));
    t.recibir(1);
    t.recibir(2);

    t.conectar(3);
    Mensaje volver = conCodigo(MENSAJE_VOLVER, codigo);
    volver.asiento = ASIENTO_ANFITRION;
    memcpy(volver.ficha, sala.ficha, FICHA_LARGO);
    t.enviar(3, volver);
    EXPECT_TRUE(t.recibir(1).empty());
    EXPECT_TRUE(debeCerrarse(&t.r, 1));
    const std::vector<Mensaje> otro = t.recibir(2);
    ASSERT_EQ(otro.size(), 1u);
    EXPECT_EQ(otro[0].tipo, MENSAJE_RIVAL);
    EXPECT_EQ(otro[0].enSala, 1);
    t.enviar(1, mensajeVacio(MENSAJE_PING));
    EXPECT_TRUE(t.recibir(2).empty());
    cerrarConexion(&t.r, 1, t.ahora);  // the old one goes: nobody is told, the seat is taken
    t.recibir(3);
    EXPECT_TRUE(t.recibir(2).empty());
    t.pasa(3, 2);
    t.pasa(2, 3);
}

// The watcher is given the match's seed, then each player's inputs from the
// first tick (those sent again only once), whenever it came; fingerprints as
// they come.
TEST(Relevo, ElMironRecibeLaPartidaDesdeElPrincipio)
{
    Banco t;
    const std::string codigo = t.sala(1, 2);
    Mensaje partida = mensajeVacio(MENSAJE_PARTIDA);
    partida.semilla = 77;
    partida.ticsPartida = 3000;
    t.enviar(1, partida);
    std::vector<uint8_t> enviadas[2];
    for (int i = 0; i < 30; i++) {
        for (int j = 0; j < 2; j++) {
            // Each message carries what the other has not acknowledged: runs that overlap.
            const uint32_t primero = static_cast<uint32_t>(i * 10 + 1 > 15 ? i * 10 - 14 : 1);
            const Mensaje m = entradas(primero, static_cast<int>(i * 10 + 10 - primero + 1), static_cast<uint8_t>(j * 5));
            t.enviar(1 + j, m);
            for (int k = 0; k < m.cuenta; k++) {
                if (m.primero + static_cast<uint32_t>(k) == enviadas[j].size() + 1) {
                    enviadas[j].push_back(m.entradas[k]);
                }
            }
        }
        if (i == 20) {
            t.conectar(5);
            t.enviar(5, conCodigo(MENSAJE_MIRAR, codigo));
        }
    }
    Mensaje huella = mensajeVacio(MENSAJE_HUELLA);
    huella.tic = 300;
    huella.huella = 0xABCD;
    t.enviar(2, huella);

    const std::vector<Mensaje> visto = t.recibir(5);
    ASSERT_GE(visto.size(), 3u);
    EXPECT_EQ(visto[0].tipo, MENSAJE_SALA);
    EXPECT_EQ(visto[0].asiento, ASIENTO_MIRON);
    ASSERT_EQ(visto[1].tipo, MENSAJE_VISTA);
    EXPECT_EQ(visto[1].visto, MENSAJE_PARTIDA);
    EXPECT_EQ(visto[1].semilla, 77u);
    std::vector<uint8_t> recibidas[2];
    int huellas = 0;
    for (size_t i = 2; i < visto.size(); i++) {
        ASSERT_EQ(visto[i].tipo, MENSAJE_VISTA);
        if (visto[i].visto == MENSAJE_HUELLA) {
            EXPECT_EQ(visto[i].asiento, ASIENTO_INVITADO);
            EXPECT_EQ(visto[i].huella, 0xABCDu);
            huellas++;
            continue;
        }
        ASSERT_EQ(visto[i].visto, MENSAJE_ENTRADAS);
        std::vector<uint8_t>& h = recibidas[visto[i].asiento];
        ASSERT_EQ(visto[i].primero, h.size() + 1);
        h.insert(h.end(), visto[i].entradas, visto[i].entradas + visto[i].cuenta);
    }
    EXPECT_EQ(huellas, 1);
    EXPECT_EQ(recibidas[0], enviadas[0]);
    EXPECT_EQ(recibidas[1], enviadas[1]);

    // The players leave: the watcher is told once it has everything.
    t.enviar(1, entradas(301, 5, 0));
    t.enviar(1, adios());
    t.enviar(2, adios());
    cerrarConexion(&t.r, 1, t.ahora);
    cerrarConexion(&t.r, 2, t.ahora);
    const std::vector<Mensaje> ultimo = t.recibir(5);
    ASSERT_EQ(ultimo.size(), 3u);  // both players' goodbyes, then the last inputs
    EXPECT_EQ(ultimo[0].visto, MENSAJE_ADIOS);
    EXPECT_EQ(ultimo[1].visto, MENSAJE_ADIOS);
    EXPECT_EQ(ultimo[2].primero, 301u);
    EXPECT_NE(salaDe(&t.r, codigo), nullptr);  // open while the watcher had inputs to come
    revisarRelevo(&t.r, t.ahora + 600);
    EXPECT_EQ(salaDe(&t.r, codigo), nullptr);
    EXPECT_EQ(t.motivoDeCierre(5), MOTIVO_FIN);
}

// What the glue writes at once (tomarEncolada) and when it asks to be
// called back (quedaSalida): a player's message goes out whole in the wake
// that made it; a watcher's record of inputs is never drained there, and
// the call back is asked for while any of it is left, or a close is due.
TEST(Relevo, LoEncoladoSaleYaYElMironAlRitmoDeSuSocket)
{
    Banco t;
    const std::string codigo = t.sala(1, 2);
    Mensaje partida = mensajeVacio(MENSAJE_PARTIDA);
    partida.semilla = 5;
    partida.ticsPartida = 3000;
    t.enviar(1, partida);
    t.recibir(2);
    for (uint32_t i = 0; i < 3; i++) {
        t.enviar(1, entradas(i * 10 + 1, 10, 1));
    }
    std::vector<uint8_t> b;
    int encoladas = 0;
    while (tomarEncolada(&t.r, 2, &b)) {
        encoladas++;
    }
    EXPECT_EQ(encoladas, 3);
    EXPECT_FALSE(quedaSalida(&t.r, 2));  // a player with nothing queued: no call back

    t.conectar(5);
    t.enviar(5, conCodigo(MENSAJE_MIRAR, codigo));
    int aLaVez = 0;
    while (tomarEncolada(&t.r, 5, &b)) {
        aLaVez++;
    }
    EXPECT_EQ(aLaVez, 2);  // its SALA and the match's PARTIDA, not the 30 inputs
    EXPECT_TRUE(quedaSalida(&t.r, 5));
    ASSERT_TRUE(tomarSalida(&t.r, 5, &b));  // the inputs, at the socket's pace
    while (tomarSalida(&t.r, 5, &b)) {
    }
    EXPECT_FALSE(quedaSalida(&t.r, 5));

    t.enviar(2, std::vector<uint8_t>{0xFF});  // breaks a rule: ADIOS queued, a close due
    while (tomarEncolada(&t.r, 2, &b)) {
    }
    EXPECT_TRUE(quedaSalida(&t.r, 2));
    EXPECT_TRUE(debeCerrarse(&t.r, 2));
}

TEST(Relevo, AlCerrarseAvisaATodos)
{
    Banco t;
    const std::string codigo = t.sala(1, 2);
    t.conectar(3);
    t.r.registro.clear();
    cerrarRelevo(&t.r, t.ahora + 2000);
    for (int id : {1, 2, 3}) {
        EXPECT_EQ(t.motivoDeCierre(id), MOTIVO_CIERRE) << id;
    }
    ASSERT_EQ(t.r.registro.size(), 1u);
    EXPECT_EQ(t.r.registro[0].rfind("sala " + codigo + " cerrada: 2.0 s", 0), 0u) << t.r.registro[0];
    t.conectar(4);
    EXPECT_EQ(t.motivoDeCierre(4), MOTIVO_CIERRE);
}

} // namespace
