/* The ARM build's reversed double subtraction (b - a, which the compiler
   may call for a - b with its operands swapped), by the correctly rounded
   subtraction taken from the GNU C Library's soft-fp (cmake/mates_glibc.cmake
   names it __wrap___aeabi_dsub; the linker sends the compiler's calls here). */
double __wrap___aeabi_dsub(double a, double b);

double __wrap___aeabi_drsub(double a, double b)
{
    return __wrap___aeabi_dsub(b, a);
}
