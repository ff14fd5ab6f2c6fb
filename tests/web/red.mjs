// Online play on the page, in headless Chromium against the real relay
// (build/tools/sala/tumbleon-sala) on 127.0.0.1, with the desktop's match
// runner (build/tools/partida/partida), the test's delaying proxy
// (tests/e2e/retraso.py), Debian's nginx with a self-signed certificate,
// and a small fake relay of this file's own for what a real one never sends.
// Each case in fresh browser contexts, its matches a few seconds long
// (the host's --tics):
//   - the page (served by the relay, so its own origin is the relay) hosts,
//     the desktop's `partida --unirse` joins straight and `partida --mirar`
//     watches: the code and the link show, Copy copies the link and Share
//     hands it to the share sheet; the page's own pauses do nothing online;
//     both players end with status 0 (every fingerprint exchanged equal),
//     the same final fingerprint and score, and both replays play back in
//     `partida --repetir` with every fingerprint equal; the watcher saw the
//     same match;
//   - the desktop hosts, the page (served through the proxy, 150 ms of
//     round trip) joins by opening the link ?sala=CODE, another page
//     watches: the same checks;
//   - page against page through nginx and TLS (wss://, the page served by
//     nginx from a relay behind it), the guest on a touch phone whose
//     on-screen buttons walk its character, a third page watching: all
//     three replays agree;
//   - the opponent leaving (End on the other page), and the relay killed
//     mid-match: the line on the page, the match's replay offered;
//   - bad input: a code of the wrong form (the panel says so, nothing
//     starts), a relay that cannot be reached, a code that does not exist,
//     a full room, a relay of another version, garbage from the network, a
//     peer that stops answering: each one line on the page, back to "Play
//     again", the replay of an earlier match and the settings kept.
// Each case prints its time.
//   node red.mjs URL FUENTES CAPTURAS
// URL: the build served by a plain server (web.sh --probar's); the relay
// serves FUENTES/build-web/publicado (web.sh --probar writes it). CASOS (a
// regular expression) runs only the cases it names.
import { spawn, spawnSync } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  comprobar, errores, esCancha, esCanchaEnLinea, esperar, esperarLienzo, fuentes, lanzarNavegador, lienzo, personaje2, terminar, url, vigilar
} from './comun.mjs';

const SALA = join(fuentes, 'build', 'tools', 'sala', 'tumbleon-sala');
const PARTIDA = join(fuentes, 'build', 'tools', 'partida', 'partida');
const PUBLICADO = join(fuentes, 'build-web', 'publicado');
const TICS = 300;  // each match's length: 3 s of play
const dir = mkdtempSync(join(tmpdir(), 'red-'));
// The runners' settings and data: the test's own, never the real home's.
const ENTORNO = { ...process.env, XDG_CONFIG_HOME: join(dir, 'config'), XDG_DATA_HOME: join(dir, 'datos') };
const ESCRITORIO = { viewport: { width: 1024, height: 768 }, serviceWorkers: 'block' };
const TELEFONO = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                   serviceWorkers: 'block' };
const CASOS = process.env.CASOS ? new RegExp(process.env.CASOS) : null;

// ---- processes: each started here is stopped on the way out ------------------
const procesos = new Set();
// Starts a program; its output lines gather in .lineas, .fin resolves with its status.
function lanzar(programa, argumentos, nombre) {
  const hijo = spawn(programa, argumentos, { cwd: fuentes, env: ENTORNO, stdio: ['ignore', 'pipe', 'pipe'] });
  procesos.add(hijo);
  const p = { hijo, nombre, lineas: [], errores: [] };
  let resto = '';
  hijo.stdout.on('data', (d) => {
    const partes = (resto + d).split('\n');
    resto = partes.pop();
    p.lineas.push(...partes);
  });
  hijo.stderr.on('data', (d) => p.errores.push(String(d)));
  p.fin = new Promise((listo) => hijo.on('exit', (codigo, senal) => { procesos.delete(hijo); listo(senal ? 128 : codigo); }));
  return p;
}
// The first output line matching `patron` within `ms`, or null.
async function linea(p, patron, ms = 10000) {
  for (const fin = Date.now() + ms; Date.now() < fin;) {
    const l = p.lineas.find((x) => patron.test(x));
    if (l !== undefined) return l;
    await esperar(50);
  }
  return null;
}
// Its status within `ms`, or 124 once killed.
const fin = (p, ms) => Promise.race([p.fin, esperar(ms).then(() => { p.hijo.kill('SIGKILL'); return 124; })]);
function cerrarTodo() { for (const h of procesos) h.kill('SIGKILL'); }
process.on('exit', () => { cerrarTodo(); rmSync(dir, { recursive: true, force: true }); });

// A relay on a free port (with --pagina, also the published page): its port.
async function relevo(...opciones) {
  const p = lanzar(SALA, ['--puerto', '0', '--escuchar', '127.0.0.1', ...opciones], 'relevo');
  const l = await linea(p, /^escuchando en /);
  if (!l) throw new Error('the relay did not start: ' + p.errores.join(''));
  p.puerto = Number(l.replace(/.*:/, ''));
  return p;
}
// The delaying proxy in front of port `destino`, `ms` each way: its port.
async function proxy(destino, ms) {
  const p = lanzar('python3', [join(fuentes, 'tests', 'e2e', 'retraso.py'), String(destino), '--retraso', String(ms),
    '--vida', '300'], 'proxy');
  const l = await linea(p, /^puerto: /);
  if (!l) throw new Error('the proxy did not start');
  return Number(l.replace(/.*: /, ''));
}
const PATRON_FINAL = /^huella final, tic (\d+): ([0-9a-f]+)/;
// A replay checked by the desktop: every fingerprint equal; its final one and score.
function repetir(datos, nombre) {
  const ruta = join(dir, nombre);
  writeFileSync(ruta, datos);
  const r = spawnSync(PARTIDA, ['--repetir', ruta], { cwd: fuentes, env: ENTORNO, encoding: 'utf8', timeout: 60000 });
  const final = (r.stdout.match(/^huella final, tic \d+: [0-9a-f]+/m) || [''])[0];
  return { estado: r.status, final, puntos: resumen(r.stdout), distintas: (r.stdout.match(/distintas: (\d+)/) || [])[1] };
}
// The score lines of a runner's report.
const resumen = (t) => (t.match(/^(puntos|sets): .*$/mg) || []).join('; ');

// ---- the page ------------------------------------------------------------------
const listo = (pagina) => pagina.waitForSelector('body[data-listo="1"]', { state: 'attached', timeout: 60000 });
async function abrir(contexto, nombre, direccion) {
  const pagina = await contexto.newPage();
  vigilar(pagina, nombre);
  pagina.lineas = [];
  pagina.on('console', (m) => pagina.lineas.push(m.text()));
  await pagina.goto(direccion);
  await listo(pagina);
  await pagina.evaluate((t) => redTumbleon.ponerExtra(['--tics', String(t)]), TICS);
  return pagina;
}
// The panel's choice: 'anfitrion', or 'unirse'/'mirar' with a code.
async function enLinea(pagina, como, codigo = '') {
  await pagina.click('#botonRed');
  if (como === 'anfitrion') {
    await pagina.click('#redAnfitrion');
  } else {
    await pagina.fill('#redCodigo', codigo);
    await pagina.click(como === 'unirse' ? '#redUnirse' : '#redMirar');
  }
}
const codigoDe = (pagina) => pagina.waitForSelector('#salaRed strong', { state: 'visible', timeout: 30000 })
  .then((e) => e.textContent());
// The lines the game shows while an online match is still on its way.
const EN_CURSO = /^(connecting|waiting|the connection was cut: coming back|the other player's connection was cut)/;
// The game's end: its status (body[data-estado]) and the line shown with
// "Play again". With `pronto`, Enter as soon as the end's line shows (the
// game then goes on at once, as a player would have it).
async function terminada(pagina, ms, pronto = false) {
  if (pronto) {
    await pagina.waitForFunction((patron) => {
      const t = document.querySelector('#lineaRed span').textContent;
      return (t !== '' && !new RegExp(patron).test(t)) || Tumbleon.estado() === 'terminado';
    }, EN_CURSO.source, { timeout: ms });
    if (await pagina.evaluate(() => Tumbleon.estado() === 'jugando')) await pagina.keyboard.press('Enter');
  }
  await pagina.waitForSelector('#otra', { state: 'visible', timeout: ms });
  return pagina.evaluate(() => ({
    estado: Number(document.body.dataset.estado),
    linea: document.getElementById('finRed').classList.contains('oculto') ? '' : document.getElementById('finRed').textContent
  }));
}
// The replay the page offers: its bytes, or null.
const ofrecida = (pagina) => pagina.evaluate(() => {
  if (document.getElementById('descargarRepeticion').classList.contains('oculto')) return null;
  const r = JSON.parse(sessionStorage.getItem('tumbleon-ultima') || 'null');
  return r && r.datos;
}).then((b) => (b ? Buffer.from(b, 'base64') : null));
// The relay for online play, set in the settings panel.
async function ponerServidor(pagina, direccion) {
  await pagina.click('#botonAjustes');
  await pagina.fill('#servidor', direccion);
  await pagina.press('#servidor', 'Tab');
  await pagina.click('#cerrarAjustes');
}
const ajustes = (pagina) => pagina.evaluate(() => localStorage.getItem('tumbleon-ajustes'));
// A connection refused or cut is the browser's error in the console: in the
// cases that make them, they are what was meant.
function sinFallosDeConexion() {
  for (let i = errores.length - 1; i >= 0; i--) {
    if (/WebSocket connection to '[^']*' failed/.test(errores[i])) errores.splice(i, 1);
  }
}
// The fingerprints the page's game printed, if it prints them as the runner does.
const huellas = (lineas) => lineas.filter((l) => /^huella, tic [1-9]/.test(l));

// One case: a failure is a failed check, and the next case runs.
const navegador = await lanzarNavegador({ args: ['--ignore-certificate-errors'] });
async function caso(nombre, cuerpo) {
  if (CASOS && !CASOS.test(nombre)) return;
  const desde = Date.now();
  const contextos = [];
  const nuevo = async (opciones) => { const c = await navegador.newContext(opciones); contextos.push(c); return c; };
  try {
    await cuerpo(nuevo);
  } catch (e) {
    comprobar(false, `${nombre}: ${e.message.split('\n')[0]}`);
  } finally {
    for (const c of contextos) await c.close();
    console.log(`(${nombre}: ${((Date.now() - desde) / 1000).toFixed(1)} s)`);
  }
}
// The page's match against a desktop runner's: statuses, final fingerprints,
// scores and both replays.
async function compararConEscritorio(como, pagina, runner, ms) {
  const [r, e] = await Promise.all([terminada(pagina, ms), fin(runner, ms)]);
  const salida = runner.lineas.join('\n');
  const finalEscritorio = (salida.match(/^huella final, tic \d+: [0-9a-f]+/m) || [''])[0];
  comprobar(r.estado === 0 && e === 0 && finalEscritorio.startsWith(`huella final, tic ${TICS}:`),
    `${como}: both played to the end with every fingerprint equal (page ${r.estado}, desktop ${e}: ${finalEscritorio}; ${r.linea})`);
  const propias = huellas(pagina.lineas), delOtro = huellas(runner.lineas);
  if (propias.length) {
    comprobar(propias.join() === delOtro.join(), `${como}: the page printed the desktop's fingerprints (${propias.length})`);
  }
  const datos = await ofrecida(pagina);
  const rp = datos ? repetir(datos, como.replace(/\W+/g, '-') + '-pagina.rep') : null;
  const re = repetir(readFileSync(runner.grabacion), como.replace(/\W+/g, '-') + '-escritorio.rep');
  comprobar(rp && rp.estado === 0 && rp.distintas === '0' && re.estado === 0 && re.distintas === '0',
    `${como}: both replays play back in partida --repetir with every fingerprint equal (page ${rp && rp.estado}, desktop ${re.estado})`);
  comprobar(rp && rp.final === finalEscritorio.replace(/ igual$/, '') && re.final === rp.final &&
    rp.puntos === resumen(salida) && re.puntos === rp.puntos,
    `${como}: the same final fingerprint and score everywhere (${rp && rp.final}; ${rp && rp.puntos}; desktop ${resumen(salida)})`);
}
function escritorio(como, ...argumentos) {
  const grabacion = join(dir, `${como}-${procesos.size}.rep`);
  const p = lanzar(PARTIDA, [...argumentos, '--grabar', grabacion], como);
  p.grabacion = grabacion;
  return p;
}

// ---- a fake relay for what a real one never sends ------------------------------
// One WebSocket server; each connection answers as `comportamiento` says:
//   'version'  the room, the other player, and its hello of protocol 2;
//   'basura'   the room, then bytes that are no message;
//   'mudo'     the room, the other player, this page's own hello echoed
//              (same version and rules), then silence.
function falsoRelevo(comportamiento) {
  const servidor = createServer((q, r) => { r.writeHead(404); r.end(); });
  const marco = (datos) => Buffer.concat([Buffer.from([0x82, datos.length]), datos]);  // under 126 bytes
  servidor.on('upgrade', (peticion, socket) => {
    const clave = peticion.headers['sec-websocket-key'];
    const aceptar = createHash('sha1').update(clave + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
    socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
      `Sec-WebSocket-Accept: ${aceptar}\r\nSec-WebSocket-Protocol: tumbleon\r\n\r\n`);
    let recibido = Buffer.alloc(0), saludado = false;
    socket.on('error', () => {});
    socket.on('data', (d) => {
      recibido = Buffer.concat([recibido, d]);
      // The client's frames (masked, short): one protocol message each.
      while (recibido.length >= 6) {
        const largo = recibido[1] & 0x7f;
        if (largo > 125 || recibido.length < 6 + largo) break;
        const mascara = recibido.subarray(2, 6);
        const datos = Buffer.from(recibido.subarray(6, 6 + largo).map((b, i) => b ^ mascara[i % 4]));
        const codigoOp = recibido[0] & 0x0f;
        recibido = recibido.subarray(6 + largo);
        if (codigoOp === 8) { socket.end(); return; }
        const tipo = datos[0];
        if (tipo === 2 || tipo === 3 || tipo === 4) {  // CREAR_SALA, UNIRSE, MIRAR: SALA
          const codigo = tipo === 2 ? Buffer.from(peticion.url.replace(/.*\//, '').slice(0, 9)) : datos.subarray(1, 10);
          socket.write(marco(Buffer.concat([Buffer.from([5]), codigo, Buffer.from([tipo === 2 ? 0 : 1]), randomBytes(16)])));
          if (comportamiento === 'basura') socket.write(marco(Buffer.from([0xee, 1, 2, 3, 4, 5])));
          else socket.write(marco(Buffer.from([14, 1])));  // RIVAL: the other player is here
        } else if (tipo === 1 && !saludado) {  // HOLA
          saludado = true;
          const hola = Buffer.from(datos);
          if (comportamiento === 'version') hola.writeUInt16LE(2, 5);
          socket.write(marco(hola));
        }
      }
    });
  });
  return new Promise((listo) => servidor.listen(0, '127.0.0.1', () => listo(servidor)));
}

// ---- nginx with TLS in front of a relay that serves the page ---------------------
async function nginxDelante(puertoRelevo) {
  const nginx = ['/usr/sbin/nginx', '/sbin/nginx'].find(existsSync);
  if (!nginx) return null;
  const d = join(dir, 'nginx');
  spawnSync('mkdir', ['-p', join(d, 'tmp')]);
  const ssl = spawnSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-days', '2', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
    '-keyout', join(d, 'clave.pem'), '-out', join(d, 'certificado.pem')], { encoding: 'utf8' });
  if (ssl.status !== 0) throw new Error('openssl: ' + ssl.stderr);
  const libre = () => new Promise((listo) => {
    const s = createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => listo(p)); });
  });
  const ptls = await libre(), phttp = await libre();
  // The shipped site, its ports and paths replaced (as tests/e2e/nginx.sh does).
  const sitio = readFileSync(join(fuentes, 'paquete', 'nginx.conf'), 'utf8')
    .replace('listen 80;', `listen 127.0.0.1:${phttp};`).replace('listen 443 ssl;', `listen 127.0.0.1:${ptls} ssl;`)
    .replace(/^.*listen \[::\].*$/mg, '')
    .replace('server 127.0.0.1:7681;', `server 127.0.0.1:${puertoRelevo};`).replace(/^.*server 127\.0\.0\.1:7682;.*$/m, '')
    .replace('proxy_pass http://127.0.0.1:7681;', `proxy_pass http://127.0.0.1:${puertoRelevo};`)
    .replace('/etc/letsencrypt/live/salas.example.org/fullchain.pem', join(d, 'certificado.pem'))
    .replace('/etc/letsencrypt/live/salas.example.org/privkey.pem', join(d, 'clave.pem'))
    .replace('root /var/www/html;', `root ${d};`);
  writeFileSync(join(d, 'sitio.conf'), sitio);
  writeFileSync(join(d, 'nginx.conf'), `worker_processes 1; pid ${d}/nginx.pid; error_log ${d}/error.log warn;
events { worker_connections 256; }
http { access_log off; client_body_temp_path ${d}/tmp/cuerpo; proxy_temp_path ${d}/tmp/proxy;
  fastcgi_temp_path ${d}/tmp/fastcgi; uwsgi_temp_path ${d}/tmp/uwsgi; scgi_temp_path ${d}/tmp/scgi;
  types { text/html html; application/javascript js; application/wasm wasm; }
  include ${d}/sitio.conf; }
`);
  // One process, no workers: stopped with the others, it leaves nothing behind.
  lanzar(nginx, ['-p', d, '-c', join(d, 'nginx.conf'), '-e', join(d, 'error.log'), '-g', 'daemon off; master_process off;'],
    'nginx');
  for (let i = 0; i < 50; i++) {
    const r = spawnSync('bash', ['-c', `exec 3<>/dev/tcp/127.0.0.1/${ptls}`]);
    if (r.status === 0) return `https://127.0.0.1:${ptls}/`;
    await esperar(100);
  }
  throw new Error('nginx did not listen');
}

try {
  if (!existsSync(SALA) || !existsSync(PARTIDA) || !existsSync(join(PUBLICADO, 'index.html'))) {
    throw new Error(`missing ${SALA}, ${PARTIDA} or ${PUBLICADO} (scripts/web.sh --probar builds them)`);
  }
  const sala = await relevo('--pagina', PUBLICADO);
  const deLaSala = `http://127.0.0.1:${sala.puerto}/`;
  const directo = `ws://127.0.0.1:${sala.puerto}`;

  // --- The page hosts, the desktop joins; Copy, Share, no pause online.
  // The first two cases at once: each waits mostly on its match.
  const alaVez = (...partes) => async (nuevo) => {
    await Promise.all(partes.map((f) => f(nuevo).catch((e) => comprobar(false, `${f.name}: ${e.message.split('\n')[0]}`))));
  };
  await caso('page host against desktop, desktop host against page through 150 ms', alaVez(async function anfitriona(nuevo) {
    const contexto = await nuevo(ESCRITORIO);
    await contexto.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: deLaSala });
    await contexto.addInitScript(() => {
      navigator.share = (datos) => { window.compartido = datos; return Promise.resolve(); };
    });
    const pagina = await abrir(contexto, 'host', deLaSala);
    const relay = await pagina.evaluate(() => [Tumbleon.deLaSala, redTumbleon.servidor()]);
    comprobar(relay[0] === true && relay[1] === directo, `a page the relay served plays through its own origin (${relay})`);
    const menu = await pagina.evaluate(() => redTumbleon.antesDeJugar());
    comprobar(menu.join(' ') === `--servidor ${directo}`, `an offline run gives the game's menu the same relay (${menu.join(' ')})`);
    await enLinea(pagina, 'anfitrion');
    const codigo = await codigoDe(pagina);
    const enlace = await pagina.textContent('#enlaceSala');
    await pagina.click('#copiarSala');
    await esperar(200);
    const copiado = await pagina.evaluate(() => navigator.clipboard.readText());
    await pagina.click('#compartirSala');
    const compartido = await pagina.evaluate(() => window.compartido && window.compartido.url);
    comprobar(/^[23456789ABCDEFGHJKMNPQRSTUVWXYZ]{9}$/.test(codigo) && enlace === `${deLaSala}?sala=${codigo}` &&
      copiado === enlace && compartido === enlace,
      `the host sees the code and the link; Copy and Share give the link (${codigo}, ${enlace}, ${copiado}, ${compartido})`);
    const otro = escritorio('guest', '--unirse', directo, codigo, '--semilla', '23');
    const miron = escritorio('watcher', '--mirar', directo, codigo);
    await esperar(1500);
    // The page's own pauses do nothing online; the buttons that would
    // change the match wait for its end.
    await pagina.evaluate(() => window.dispatchEvent(new Event('blur')));
    await esperar(300);
    const r = await pagina.evaluate(() => [Module._enPausa(), ...['dosJugadores', 'botonAjustes', 'abrirRepeticion']
      .map((id) => document.getElementById(id).disabled)]);
    comprobar(r.join() === '0,true,true,true', `online, a lost focus does not pause and the page's other games wait (${r})`);
    await compararConEscritorio('page host against desktop guest', pagina, otro, 60000);
    const em = await fin(miron, 30000);
    const fm = (miron.lineas.join('\n').match(/^huella final, tic \d+: [0-9a-f]+/m) || [''])[0];
    const fo = (otro.lineas.join('\n').match(/^huella final, tic \d+: [0-9a-f]+/m) || [''])[0];
    comprobar(em === 0 && fm !== '' && fm === fo, `a desktop watcher of the page's room saw the same match (${em}, ${fm})`);
  }, async function invitada(nuevo) {

    const lento = await proxy(sala.puerto, 75);
    const anfitrion = escritorio('host', '--anfitrion', directo, '--tics', String(TICS), '--semilla', '11');
    const l = await linea(anfitrion, /^sala: /);
    if (!l) throw new Error('the desktop host made no room');
    const codigo = l.replace('sala: ', '');
    const contexto = await nuevo(ESCRITORIO);
    const pagina = await abrir(contexto, 'guest', `http://127.0.0.1:${lento}/?sala=${codigo}`);
    const aviso = await pagina.textContent('#aviso span');
    comprobar(aviso.includes(codigo), `the link's page offers to join room ${codigo} (${aviso})`);
    await pagina.keyboard.press('Enter');
    // A page watches the desktop's room, straight.
    const miron = await abrir(await nuevo(ESCRITORIO), 'watcher', deLaSala);
    await enLinea(miron, 'mirar', codigo);
    await compararConEscritorio('desktop host against page guest through 150 ms', pagina, anfitrion, 60000);
    const rm = await terminada(miron, 30000);
    const datos = await ofrecida(miron);
    const vista = datos ? repetir(datos, 'miron-escritorio.rep') : { estado: 'none' };
    const fa = (anfitrion.lineas.join('\n').match(/^huella final, tic \d+: [0-9a-f]+/m) || [''])[0];
    comprobar(rm.estado === 0 && vista.estado === 0 && vista.final === fa,
      `a page watching the desktop's room saw the same match (${rm.estado}, ${vista.final})`);
    comprobar(!(await pagina.evaluate(() => location.search)), 'the link is spent once the match starts (a reload does not join again)');
  }));

  // --- Page against page through nginx and TLS; the guest on a phone; a watcher.
  await caso('page against page through nginx and TLS, a page watching', async (nuevo) => {
    const https = await nginxDelante(sala.puerto);
    if (!https) { console.log('SKIP: nginx is not installed'); return; }
    const ca = await nuevo({ ...ESCRITORIO, ignoreHTTPSErrors: true });
    const cb = await nuevo({ ...TELEFONO, ignoreHTTPSErrors: true });
    const cm = await nuevo({ ...ESCRITORIO, ignoreHTTPSErrors: true });
    const anfitrion = await abrir(ca, 'tls host', https);
    const relay = await anfitrion.evaluate(() => redTumbleon.servidor());
    comprobar(relay === https.replace('https:', 'wss:').replace(/\/$/, ''), `an HTTPS page's relay is wss:// at its own origin (${relay})`);
    await enLinea(anfitrion, 'anfitrion');
    const codigo = await codigoDe(anfitrion);
    const enlace = await anfitrion.textContent('#enlaceSala');
    const invitado = await abrir(cb, 'tls guest', enlace);
    await invitado.tap('#aviso');
    const miron = await abrir(cm, 'tls watcher', https);
    await enLinea(miron, 'mirar', codigo.toLowerCase());
    // The guest's on-screen Left walks its character (2, on the right)
    // towards the net; Pause is not offered online.
    const cancha = await esperarLienzo(invitado, esCanchaEnLinea, 20000);
    await esperar(500);
    const antes = personaje2(await lienzo(invitado));
    const boton = await invitado.$('#tactil button[data-tecla="izquierda"]');
    const caja = await boton.boundingBox();
    const cdp = await cb.newCDPSession(invitado);
    const punto = { x: caja.x + caja.width / 2, y: caja.y + caja.height / 2, id: 1 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [punto] });
    await esperar(1000);
    const despues = personaje2(await lienzo(invitado, 'red-tactil.png'));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const pausa = await invitado.isVisible('#tactil button[data-tecla="pausa"]');
    comprobar(cancha.bien && antes && despues && despues.x < antes.x - 20 && !pausa,
      `online on a phone the on-screen Left walks the guest's character (x ${antes && Math.round(antes.x)} to ` +
      `${despues && Math.round(despues.x)}), no on-screen Pause (${pausa})`);
    const [ra, ri, rm] = await Promise.all([terminada(anfitrion, 60000), terminada(invitado, 60000), terminada(miron, 60000)]);
    comprobar(ra.estado === 0 && ri.estado === 0 && rm.estado === 0,
      `page against page through nginx and TLS, and the watcher: status ${ra.estado}, ${ri.estado}, ${rm.estado} (${ra.linea} / ${rm.linea})`);
    const r = [];
    for (const [p, n] of [[anfitrion, 'anfitrion'], [invitado, 'invitado'], [miron, 'miron']]) {
      const datos = await ofrecida(p);
      r.push(datos ? repetir(datos, `tls-${n}.rep`) : { estado: 'none' });
    }
    comprobar(r.every((x) => x.estado === 0 && x.distintas === '0') && r[0].final.startsWith(`huella final, tic ${TICS}:`) &&
      r.every((x) => x.final === r[0].final && x.puntos === r[0].puntos),
      `the three pages' replays play back with every fingerprint equal, one final fingerprint and score (${r.map((x) => x.final)})`);
  });

  // --- The opponent leaving (End on the other page), the connection cut
  // (the relay killed): the line on each page, the replay kept. Both at
  // once, the pages from the plain server, their relays from the settings.
  await caso('the opponent leaving, the relay killed', async (nuevo) => {
    const dejar = async () => {
      const a = await abrir(await nuevo(ESCRITORIO), 'leaving host', url);
      await ponerServidor(a, directo);
      await a.evaluate(() => redTumbleon.ponerExtra(['--tics', '100000']));
      await enLinea(a, 'anfitrion');
      // The relay is the settings', not the page's own: the link carries it.
      const codigo = await codigoDe(a);
      const enlace = await a.textContent('#enlaceSala');
      comprobar(enlace === `${url}?sala=${codigo}&servidor=${encodeURIComponent(directo)}`,
        `a link made with the settings' relay carries it (${enlace})`);
      const b = await abrir(await nuevo(ESCRITORIO), 'leaving guest', enlace);
      await b.keyboard.press('Enter');
      if (!(await esperarLienzo(b, esCanchaEnLinea, 20000)).bien) throw new Error('the match did not start');
      await esperar(1500);
      await b.keyboard.press('Escape');
      const [ra, rb] = await Promise.all([terminada(a, 20000, true), terminada(b, 20000, true)]);
      const r = [];
      for (const [p, n] of [[a, 'queda'], [b, 'deja']]) {
        const datos = await ofrecida(p);
        r.push(datos ? repetir(datos, `${n}.rep`).estado : 'none');
      }
      comprobar(ra.linea.length > 0 && rb.linea.length > 0 && ra.linea !== rb.linea && r.join() === '0,0',
        `the opponent leaving: the host's page says "${ra.linea}", the leaver's "${rb.linea}", both keep the replay (${r})`);
    };
    const cortar = async () => {
      const propio = await relevo();
      const pagina = await abrir(await nuevo(ESCRITORIO), 'cut', url);
      await ponerServidor(pagina, `ws://127.0.0.1:${propio.puerto}`);
      await pagina.evaluate(() => redTumbleon.ponerExtra(['--tics', '100000']));
      await enLinea(pagina, 'anfitrion');
      const otro = escritorio('guest', '--unirse', `ws://127.0.0.1:${propio.puerto}`, await codigoDe(pagina));
      if (!(await linea(otro, /^huella, tic 300:/, 20000))) throw new Error('the match did not start');
      propio.hijo.kill('SIGKILL');
      const r = await terminada(pagina, 20000, true);
      const datos = await ofrecida(pagina);
      const rp = datos ? repetir(datos, 'cortada.rep') : { estado: 'none' };
      comprobar(r.estado !== 0 && r.linea.length > 0 && rp.estado === 0,
        `the relay killed: the page shows the line "${r.linea}" and keeps the match's replay (it plays back: ${rp.estado})`);
    };
    await Promise.all([dejar, cortar].map((f) => f().catch((e) => comprobar(false, `${f.name}: ${e.message.split('\n')[0]}`))));
    sinFallosDeConexion();
  });

  // --- Bad input: one line each, back to "Play again", nothing lost (the
  // replay offered before, the settings), on three pages at once (a peer
  // that stops answering takes the session's 10 s).
  await caso('bad input', async (nuevo) => {
    const falsos = {};
    for (const c of ['version', 'basura', 'mudo']) falsos[c] = await falsoRelevo(c);
    const probar = async (pagina, como, servidor, eleccion, codigo, guardada) => {
      const t0 = Date.now();
      try {
        await ponerServidor(pagina, servidor);
        const antes = await ajustes(pagina);
        await enLinea(pagina, eleccion, codigo);
        const r = await terminada(pagina, 30000, true);
        const despues = await ofrecida(pagina);
        const dicho = await pagina.evaluate(() => !document.getElementById('lineaRed').classList.contains('oculto'));
        comprobar(r.estado !== 0 && r.linea.length > 0 && !r.linea.includes('\n') && !dicho &&
          despues && despues.equals(guardada) && (await ajustes(pagina)) === antes,
          `${como}: one line "${r.linea}", back to "Play again", the replay and the settings kept ` +
          `(${((Date.now() - t0) / 1000).toFixed(1)} s)`);
      } catch (e) {
        comprobar(false, `${como}: ${e.message.split('\n')[0]}`);
      }
    };
    // Each page offers a replay first (as one carried from an earlier
    // match, tests/datos/partida.rep), which a run that fails must leave.
    const guardada = readFileSync(join(fuentes, 'tests', 'datos', 'partida.rep'));
    const conRepeticion = async (nombre) => {
      const contexto = await nuevo(ESCRITORIO);
      await contexto.addInitScript((datos) => {
        if (!sessionStorage.getItem('tumbleon-ultima')) {
          sessionStorage.setItem('tumbleon-ultima', JSON.stringify({ nombre: 'partida-2027-01-01_10-00-00.rep', datos }));
        }
      }, guardada.toString('base64'));
      return abrir(contexto, nombre, url);
    };
    const lleno = await relevo();
    const huesped = escritorio('full host', '--anfitrion', `ws://127.0.0.1:${lleno.puerto}`, '--tics', '100000');
    const cl = await linea(huesped, /^sala: /);
    const segundo = escritorio('full guest', '--unirse', `ws://127.0.0.1:${lleno.puerto}`, cl ? cl.slice(6) : 'X');
    await linea(segundo, /^huella, tic 100:/, 20000);
    const falso = (c) => `ws://127.0.0.1:${falsos[c].address().port}`;
    await Promise.all([
      [['a relay that cannot be reached', 'ws://127.0.0.1:1', 'unirse', 'ABCDEFGHJ'],
       ['a code that does not exist', `ws://127.0.0.1:${sala.puerto}`, 'unirse', 'ABCDEFGHJ'],
       ['a full room', `ws://127.0.0.1:${lleno.puerto}`, 'unirse', cl ? cl.slice(6) : 'X']],
      [['a code of the wrong form'],
       ['a relay of another version', falso('version'), 'unirse', 'ABCDEFGHJ'],
       ['garbage from the network', falso('basura'), 'anfitrion', '']],
      [['a peer that stops answering', falso('mudo'), 'anfitrion', '']]
    ].map(async (tanda, n) => {
      const pagina = await conRepeticion(`bad input ${n}`);
      for (const [como, ...resto] of tanda) {
        if (resto.length) {
          await probar(pagina, como, ...resto, guardada);
          continue;
        }
        await pagina.click('#botonRed');
        await pagina.fill('#redCodigo', 'ABC1');
        await pagina.click('#redUnirse');
        const nota = await pagina.textContent('#red .nota');
        const sigue = await pagina.evaluate(() => Tumbleon.estado());
        comprobar(/9 letters/.test(nota) && sigue === 'listo', `${como}: the panel says so, nothing starts (${nota})`);
        await pagina.click('#cerrarRed');
      }
    }));
    for (const s of Object.values(falsos)) s.close();
    lleno.hijo.kill('SIGKILL');
    sinFallosDeConexion();
  });
} catch (e) {
  comprobar(false, e.message.split('\n')[0]);
} finally {
  await navegador.close();
  cerrarTodo();
}
terminar();
