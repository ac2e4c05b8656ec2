// Normalising and splitting the paths of the vertex-cache file layer. Normalising turns
// every separator into the native one, collapses repeated separators (keeping a leading
// pair, which marks a server path), strips trailing ones and folds "dir/../" references.
#include "fbxfilesdk/components/awCache/awfilename.h"

#include "fbxfilesdk/components/awCache/awplatform.h"

namespace awOS {
namespace {

using awString::IString;
using awString::npos;
using awString::WideChar;

constexpr WideChar kDot = u'.';

// Erase removes one separator and the search resumes at the same spot, so a run of any length
// shrinks to one. Starting at index 1 leaves a leading pair alone: "///x" becomes "//x" and
// "a///b" becomes "a/b".
void CollapseRepeatedSeparators(IString& path, WideChar s)
{
    const WideChar pair[] = {s, s, 0};
    uint32_t pos = path.GetLength() >= 2 ? 1 : 0;
    while ((pos = path.FindWide(pair, pos)) != npos)
    {
        path.Erase(pos, 1);
    }
}

void StripTrailingSeparators(IString& path, WideChar s)
{
    const uint32_t n = path.GetLength();
    if (n == 0)
    {
        return;
    }
    // A server root such as //server/ keeps its one separator after the server name.
    if (n >= 3 && path[0] == s && path[1] == s && path.ReverseFindChar(s) == path.FindChar(s, 2))
    {
        return;
    }
    uint32_t end = n;
    // Stopping at end 1 keeps a lone root, so "/" stays and "//" ends as "/".
    while (end > 1 && path[end - 1] == s)
    {
        --end;
    }
    path.Erase(end, n - end);
}

// Each pass removes one "/../" together with the name before it: "a/b/../c" gives "a/c", and
// "/a/../../b" gives "/../b" and then "/b".
void CollapseParentReferences(IString& path, WideChar s)
{
    const WideChar parent[] = {s, kDot, kDot, s, 0};
    for (;;)
    {
        const uint32_t at = path.FindWide(parent);
        if (at == npos)
        {
            return;
        }
        const IString prefix = path.Substring(0, at);
        const IString rest = path.Substring(at + 4, npos);
        const uint32_t lastInPrefix = prefix.ReverseFindChar(s);
        if (lastInPrefix != npos)
        {
            path = prefix.Substring(0, lastInPrefix + 1) + rest;
        }
        else if (prefix == u"..")
        {
            // A path that already climbs above its start, such as "../../x", is left as it is, and
            // so are any references after it.
            return;
        }
        else if (prefix == u".")
        {
            path = IString(u"..") + IString(s) + rest;
        }
        else if (prefix.IsEmpty())
        {
            // Nothing is above the root: "/../x" is "/x", still absolute.
            path = IString(s) + rest;
        }
        else
        {
            // A single name with nothing before it cancels out: "a/../b" becomes "b".
            path = rest;
        }
    }
}

} // namespace

Filename::Filename(const IString& path) : mSeparator(GetNativeSeparator())
{
    Assign(path);
}

Filename::~Filename()
{
    ClearParts();
}

void Filename::Assign(const IString& path)
{
    // The cached parts describe the old path, so they are freed before mPath changes. References
    // returned earlier by the getters stop being valid.
    ClearParts();
    mPath = Normalize(path, mSeparator);
}

const IString& Filename::GetPath() const
{
    return mPath;
}

const IString& Filename::GetRoot()
{
    return EnsureParts().root;
}

const IString& Filename::GetDirectory()
{
    return EnsureParts().directory;
}

const IString& Filename::GetFileName()
{
    return EnsureParts().fileName;
}

const IString& Filename::GetBaseName()
{
    return EnsureParts().baseName;
}

const IString& Filename::GetExtension()
{
    return EnsureParts().extension;
}

bool Filename::IsAbsolute() const
{
    // A server path such as "//srv/x" also counts as absolute, since it starts with a separator.
    return !mPath.IsEmpty() && mPath[0] == mSeparator;
}

WideChar Filename::GetNativeSeparator()
{
    return awPlatform::kNativeSeparator;
}

IString Filename::Normalize(const IString& path, WideChar separator)
{
    const WideChar other =
        separator == awPlatform::kNativeSeparator ? awPlatform::kForeignSeparator : awPlatform::kNativeSeparator;
    IString result(path);
    // The other kind of separator is rewritten first, so a mixed pair such as '\' followed by '/'
    // is collapsed like any doubled separator.
    for (uint32_t i = 0; i < result.GetLength(); ++i)
    {
        if (result[i] == other)
        {
            result[i] = separator;
        }
    }
    CollapseRepeatedSeparators(result, separator);
    StripTrailingSeparators(result, separator);
    // Parent references are folded last, when each one is exactly "/../" with no doubled or
    // trailing separator around it.
    CollapseParentReferences(result, separator);
    return result;
}

void Filename::ClearParts()
{
    delete mParts;
    mParts = nullptr;
}

// The split is computed on first use and cached until Assign or destruction; parts.path points at
// mPath itself.
FilenameParts& Filename::EnsureParts()
{
    if (mParts != nullptr)
    {
        return *mParts;
    }
    mParts = new FilenameParts;
    FilenameParts& parts = *mParts;
    parts.path = &mPath;
    parts.separator = mSeparator;
    const WideChar s = mSeparator;
    const uint32_t n = mPath.GetLength();
    if (n == 0)
    {
        return parts;
    }

    IString rest;
    bool server = false;
    // In a server path, i ends the server name and j ends the share. "//srv/share/dir/f.txt" gives
    // root "//srv/share" and rest "dir/f.txt". "//srv/share" has no j, so all of it is root and
    // rest stays empty.
    if (n >= 2 && mPath[0] == s && mPath[1] == s)
    {
        const uint32_t i = mPath.FindChar(s, 2);
        const uint32_t j = i != npos && i != n - 1 ? mPath.FindChar(s, i + 1) : npos;
        if (j != npos)
        {
            parts.root = mPath.Substring(0, j);
            rest = mPath.Substring(j + 1, npos);
            server = !rest.IsEmpty();
        }
        else
        {
            parts.root = mPath;
        }
    }
    else
    {
        rest = mPath;
    }

    // k picks the case. "/" is a directory alone, "/a" is directory "/" and name "a", "a" is a
    // name alone, and "a/b/c" splits into "a/b" and "c".
    const uint32_t k = rest.ReverseFindChar(s);
    if (rest.GetLength() == 1 && k == 0)
    {
        parts.directory = IString(s);
    }
    else if (k == 0)
    {
        parts.directory = IString(s);
        parts.fileName = rest.Substring(1, npos);
    }
    else if (k == npos)
    {
        parts.fileName = rest;
    }
    else
    {
        parts.directory = rest.Substring(0, k);
        parts.fileName = rest.Substring(k + 1, npos);
    }

    if (server)
    {
        // Prepending would join share and directory with no separator, so one is put between them.
        // Elsewhere root is empty or the whole path, and prepending it is enough.
        parts.directory = parts.directory.IsEmpty() ? parts.root : parts.root + IString(s) + parts.directory;
    }
    else
    {
        parts.directory.Prepend(parts.root);
    }

    if (!parts.fileName.IsEmpty() && parts.fileName != u".")
    {
        // The split is at the last dot. "archive.tar.gz" gives base "archive.tar" and extension
        // "gz", and ".hidden" gives an empty base.
        const uint32_t d = parts.fileName.ReverseFindChar(kDot);
        if (d == npos)
        {
            parts.baseName = parts.fileName;
        }
        else
        {
            parts.baseName = parts.fileName.Substring(0, d);
            parts.extension = parts.fileName.Substring(d + 1, npos);
        }
    }
    return parts;
}

} // namespace awOS
