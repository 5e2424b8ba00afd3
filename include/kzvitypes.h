/*
 * The IVI value types of the kz switch driver: the types of its public interface
 * (kzSwitchHX6.h) and of its declarations of the IVI engine, kept here once so that both agree
 * and one unit may include both. Usable alone, from C89 on and from C++.
 *
 * The widths are those of the x86-64 Linux ABI (short 16 bits, int 32 bits), written without
 * <stdint.h> so that C89 programs can include it; each is the same type as the <stdint.h> type
 * of its width there.
 */
#ifndef KZVITYPES_H
#define KZVITYPES_H

typedef short ViInt16;
typedef unsigned short ViUInt16;
typedef int ViInt32;
typedef unsigned int ViUInt32;
typedef float ViReal32;
typedef double ViReal64;
typedef char ViChar;
typedef unsigned short ViBoolean;
typedef ViInt32 ViStatus;
typedef ViUInt32 ViSession;
typedef ViInt32 ViAttr;
typedef ViChar* ViString;
typedef const ViChar* ViConstString;
typedef ViString ViRsrc;
typedef void* ViAddr;

#define VI_TRUE ((ViBoolean)1)
#define VI_FALSE ((ViBoolean)0)
#define VI_NULL 0
#define VI_SUCCESS ((ViStatus)0)

#endif /* KZVITYPES_H */
