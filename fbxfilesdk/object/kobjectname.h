// The text forms of object names: ":" follows a name space, "::" a type or
// class prefix and ":::" an outer prefix. Objects compose their full names
// with these, file readers split the names they read, and connections strip
// the name-space part a child shares with its new hierarchy.
#ifndef FBXFILESDK_OBJECT_KOBJECTNAME_H
#define FBXFILESDK_OBJECT_KOBJECTNAME_H

#include "fbxfilesdk/foundation/kstring.h"

// "class::namespace:name" from its non-empty parts; the outer part is not used.
KString KObjectComposeName(const char* pOuter, const char* pClass, const char* pNameSpace, const char* pName);

// Splits a full name at the last ":::", then the last "::", then the last ":";
// a missing separator leaves its part empty.
void KObjectSplitName(const char* pFullName, KString& pOuter, KString& pClass, KString& pNameSpace, KString& pName);

// pPart below the name space pPrefix, unless it already lies there; never
// ends with ":".
KString KObjectAppendNamePart(const char* pPrefix, const char* pPart);

// pName without its longest leading piece, cut at a ":", with which
// pReference ends; pName itself when no such piece exists.
KString KObjectStripNamePrefix(const char* pReference, const char* pName);

#endif
