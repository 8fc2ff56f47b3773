/* Constants of the resource scripts, for the resource compiler's
 * preprocessor: only #define lines, as the compiler reads nothing else. */
#ifndef QVRES_H
#define QVRES_H

/* Version resources */
#define VS_VERSION_INFO 1
#define VS_FFI_FILEFLAGSMASK 0x0000003FL
#define VOS_NT_WINDOWS32 0x00040004L
#define VFT_DLL 0x00000002L
#define VFT2_UNKNOWN 0x00000000L

/* Languages */
#define LANG_ENGLISH 0x09
#define SUBLANG_ENGLISH_US 0x01

#endif
