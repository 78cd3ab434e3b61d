// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded pictures are generated at build time; this file only gives
// the library a translation unit of its own.
namespace moravel {
int assetsLibraryVersion()
{
    return 1;
}
} // namespace moravel
