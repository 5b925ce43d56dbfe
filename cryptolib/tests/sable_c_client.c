/* A C program's use of the library through its public header: one MD5
   object, the digest of a text, the buffer released, the object destroyed. */
#include <string.h>

#include "sable/sable.h"

int SableCClientDigest(const char *text, BYTE digest[16]) {
  SABLE_HANDLE handle = NULL;
  SABLE_PARAMS params;
  int ok;
  if (!SableCreate(SABLE_TYPE_MD5, 0, 0, &handle)) return SableGetLastError();
  memset(&params, 0, sizeof params);
  params.size = sizeof params;
  params.input = (const BYTE *)text;
  params.inputLength = (DWORD)strlen(text);
  ok = SableEncrypt(handle, &params);
  if (ok && params.outputLength == 16) memcpy(digest, params.output, 16);
  if (ok) SableFreeDescriptor(&params.output);
  SableDestroy(handle);
  return ok ? SABLE_OK : SableGetLastError();
}
