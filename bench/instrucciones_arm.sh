#!/usr/bin/env bash
# Instructions per logic tick and per drawn frame of the handheld build (ARM),
# counted under the emulator: `qemu-arm -singlestep` translates every
# instruction as a block of its own, and `-d nochain,exec` logs one line per
# block executed, so the log's lines are the instructions the program ran.
# The log goes through a FIFO to `wc -l` (about 100 million lines a run,
# mostly loading). As in bench/instrucciones.sh, runs of N and 2N ticks, then
# of M and 2M ticks with a frame after each, so that start-up, loading and
# teardown cancel out in the difference.
#
#   bench/instrucciones_arm.sh [CARPETA_ARM] [M] [N]
#       (defaults: build-arm, M=50 frames, N=1000 ticks)
#
# CARPETA_ARM is a handheld build (scripts/arm.sh makes build-arm); its
# tools/partida/partida and sysroot/ are used. A run takes a few minutes, nearly
# all of it loading. Not part of CI.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
carpeta=$(cd "${1:-$raiz/build-arm}" 2>/dev/null && pwd) || {
    echo "instrucciones_arm: no existe la carpeta ${1:-$raiz/build-arm} (compila: scripts/arm.sh)" >&2
    exit 1
}
cuadros=${2:-50}
tics=${3:-1000}
partida=$carpeta/tools/partida/partida
sysroot=$carpeta/sysroot
# The handheld's CPU clock and the game's tick.
hz=200000000
tic_s=0.010

if [[ ! -x $partida || ! -d $sysroot/usr/lib/arm-linux-gnueabi ]]; then
    echo "instrucciones_arm: $carpeta no tiene tools/partida/partida y sysroot/ de ARM (compila: scripts/arm.sh, o cmake --build $carpeta --target partida)" >&2
    exit 1
fi
for programa in qemu-arm cc arm-linux-gnueabi-gcc; do
    command -v "$programa" >/dev/null || { echo "instrucciones_arm: falta $programa (scripts/arm.sh instala lo que hace falta; cc: apt-get install gcc)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# qemu flushes its log after every line: 100 million writes to the FIFO, which
# make a run ten times slower. This library, preloaded into the emulator (the
# emulated program never sees it: -U), drops those flushes, so the log goes
# out in whole buffers, and flushes everything when the emulator exits
# (through the exit system call, which skips the C library's own flush).
cat >"$tmp/bufer.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/syscall.h>

int fflush(FILE* f)
{
    static int (*real)(FILE*);
    if (!real) real = (int (*)(FILE*))dlsym(RTLD_NEXT, "fflush");
    return f == NULL ? real(NULL) : 0;
}

long syscall(long n, ...)
{
    static long (*real)(long, ...);
    if (!real) real = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    va_list ap;
    va_start(ap, n);
    long a = va_arg(ap, long), b = va_arg(ap, long), c = va_arg(ap, long);
    long d = va_arg(ap, long), e = va_arg(ap, long), g = va_arg(ap, long);
    va_end(ap);
    if (n == SYS_exit_group || n == SYS_exit) fflush(NULL);
    return real(n, a, b, c, d, e, g);
}

void _exit(int estado)
{
    fflush(NULL);
    syscall(SYS_exit_group, estado);
    for (;;) {}
}
C
cc -O2 -shared -fPIC "$tmp/bufer.c" -o "$tmp/bufer.so" -ldl

# contar PROGRAMA ARGUMENTOS...: instructions the emulator ran for one run.
contar() {
    mkfifo "$tmp/registro"
    wc -l <"$tmp/registro" >"$tmp/lineas" &
    local lector=$!
    if ! LD_PRELOAD=$tmp/bufer.so nice -n 5 qemu-arm -cpu arm926 -L "$sysroot" -U GLIBC_TUNABLES -U LD_PRELOAD \
        -singlestep -d nochain,exec -D "$tmp/registro" "$@" >"$tmp/salida" 2>&1; then
        # wc may still wait for a writer that never came.
        kill "$lector" 2>/dev/null || true
        wait "$lector" 2>/dev/null || true
        rm -f "$tmp/registro"
        echo "instrucciones_arm: falló la corrida $*:" >&2
        tail -5 "$tmp/salida" >&2
        exit 1
    fi
    wait "$lector"
    rm -f "$tmp/registro"
    cat "$tmp/lineas"
}

# The method, checked on a loop of known length: 1000 more turns of three
# instructions must log exactly 3000 more lines, every one of them counted up
# to the program's exit.
cat >"$tmp/bucle.S" <<'S'
    .global _start
_start:
    ldr r0, =VUELTAS
1:  subs r0, r0, #1
    nop
    bne 1b
    mov r0, #0
    mov r7, #1
    svc #0
S
for v in 1000 2000; do
    arm-linux-gnueabi-gcc -march=armv4t -marm -nostdlib -static -DVUELTAS=$v -x assembler-with-cpp \
        "$tmp/bucle.S" -o "$tmp/bucle$v"
done
b1=$(contar "$tmp/bucle1000")
b2=$(contar "$tmp/bucle2000")
if [[ $((b2 - b1)) -ne 3000 ]]; then
    echo "instrucciones_arm: el registro de qemu no cuenta una línea por instrucción ($b1 y $b2 líneas para 1000 y 2000 vueltas de 3 instrucciones)" >&2
    exit 1
fi

# The runner as the tests run it: dummy video and audio, settings and
# replays in scratch folders.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/datos
correr() {
    local inicio=$SECONDS n
    n=$(contar "$partida" --carpeta "$raiz" --semilla 1 "$@") || exit 1
    echo "  partida $* -> $n instrucciones ($((SECONDS - inicio)) s)" >&2
    echo "$n"
}

echo "== instrucciones en ARM (qemu-arm -singlestep, semilla 1, $partida) =="
t1=$(correr --tics "$tics")
t2=$(correr --tics $((2 * tics)))
d1=$(correr --tics "$cuadros" --dibujar)
d2=$(correr --tics $((2 * cuadros)) --dibujar)

por_tic=$(awk -v a="$t1" -v b="$t2" -v n="$tics" 'BEGIN { printf "%.1f", (b - a) / n }')
por_pasada=$(awk -v a="$d1" -v b="$d2" -v n="$cuadros" 'BEGIN { printf "%.1f", (b - a) / n }')
por_cuadro=$(awk -v p="$por_pasada" -v t="$por_tic" 'BEGIN { printf "%.1f", p - t }')

echo "tics: $tics y $((2 * tics)) -> $t1 y $t2 instrucciones"
echo "cuadros: $cuadros y $((2 * cuadros)) (un tic y un cuadro cada uno) -> $d1 y $d2 instrucciones"
echo "instrucciones por tic: $por_tic"
echo "instrucciones por tic y cuadro: $por_pasada"
echo "instrucciones por cuadro: $por_cuadro"
awk -v c="$por_cuadro" -v hz="$hz" -v tic="$tic_s" 'BEGIN {
    s = c / hz
    printf "a 200 MHz, una instrucción por ciclo como mucho: al menos %.2f ms por cuadro (%.0f %% de un tic de 10 ms)\n", s * 1000, 100 * s / tic
}'
echo "tiempo total: ${SECONDS} s"
