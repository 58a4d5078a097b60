#pragma once

// Reading and writing the XML files the program keeps for the user: setup.xml
// and project files. Both are written so that a failure never destroys the
// previous file, and both are read as untrusted input: the user may have edited
// them, or they may come from anywhere.

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace XmlFile {

// Reads the file and parses it into document. Refused, with a reason for the
// user: a file larger than maxSize bytes, one that cannot be read, one that is
// not well-formed XML, one with a document type declaration, and one with more
// than one root element. A document without any element is not refused here
// when the file holds nothing but blanks, or markup without an element (a
// declaration, comments): what an empty file means is the caller's business.
// pugixml never expands entities, so none declared in a file can reach a value.
// The text is parsed where it was read and the document keeps it: reading
// takes the file's size once, plus the tree, and no second copy.
// extraOptions adds pugixml parse options (parse_embed_pcdata keeps the tree
// of a large file of short values about half as large).
bool ReadDocument(const std::filesystem::path &path, std::uintmax_t maxSize,
                  pugi::xml_document &document, std::string &reason, unsigned int extraOptions = 0);

// The text a document was parsed in, freed as pugixml allocated it.
struct TFreeText {
    void operator()(char *text) const;
};
using TText = std::unique_ptr<char, TFreeText>;

// The same, with the text handed to the caller instead of the document: the
// values of the tree point into it, and stay readable after the tree is reset
// for as long as text lives. A large file's tree can so go before what is
// made of its values is built. A file that the parser converts (UTF-16,
// Latin-1 beyond ASCII) is read into a copy the document owns: then text is
// left empty, and the values live only as long as the tree. prepare, when
// given, may rewrite the text (never lengthen it) after it was read and
// before it is parsed.
using TPrepareText = std::function<void(char *text, std::size_t length)>;
// (prepare may throw to refuse a text before it is parsed; the exception
// goes on to the caller.)
bool ReadDocument(const std::filesystem::path &path, std::uintmax_t maxSize,
                  pugi::xml_document &document, TText &text, std::string &reason,
                  unsigned int extraOptions = 0, const TPrepareText &prepare = {});

// Writes data into a temporary file beside path and renames it over path only
// when all of it reached the disk; on failure path is untouched and error says
// why, in the system's words. A symbolic link at path stays a link: the file
// it names is replaced. The new file keeps the owner and permissions of the
// one it replaces. Each save uses a temporary name of its own
// (<name>.tmp.<process id>.<random>) and removes those that interrupted saves
// left behind. With keepBackup, an existing file is first copied to
// path + ".bak" the same way, so the previous backup stays whole until the
// new one is; a backup that cannot be made fails the write.
bool WriteFileSafely(const std::filesystem::path &path, const std::string &data, std::string &error,
                     bool keepBackup = false);

// Takes the next piece of a file's text.
using TWriteChunk = std::function<void(const char *data, std::size_t size)>;
// The same, with the text handed over piece by piece by produce, so that a
// large file never lies in memory whole. When produce throws, the temporary
// file is removed, path is untouched and the exception goes on to the caller.
bool WriteFileSafely(const std::filesystem::path &path,
                     const std::function<void(const TWriteChunk &)> &produce, std::string &error,
                     bool keepBackup = false);

// Removes the temporary files that interrupted saves of path left behind
// (of the name every save gives them, whose process is gone and which no
// one holds locked). Every save does it too; this is for the start.
void RemoveStaleSaveFiles(const std::filesystem::path &path);

// The file a save of path replaces: path itself, or what its chain of
// symbolic links names. A file written elsewhere (by a library, say) is
// written beside it, to take its place with TakeWrittenFile.
std::filesystem::path SaveTarget(const std::filesystem::path &path);
// Puts a complete file, written beside path's save target, in its place as
// WriteFileSafely puts a text: on the disk first, with the owner and
// permissions of the file it replaces, symbolic links kept. False with the
// reason; written is then removed and path untouched.
bool TakeWrittenFile(const std::filesystem::path &written, const std::filesystem::path &path,
                     std::string &error);

// The local date and time now in ISO 8601 with milliseconds and the offset
// from UTC, "Z" when local time is UTC: 2026-03-01T14:05:09.042+01:00.
std::string CreatedText();

} // namespace XmlFile
