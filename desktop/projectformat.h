#pragma once

// The project file's format: the whole desktop (every frame with its position,
// size, title, key, message, calculation mode and values, every relation with
// its label and step) in one XML document, written and read.
//
// The file, compact and UTF-8:
//   <Sernavik>
//     <Identification Version="0.5.2" Version_Int="52" Ident_String="This is Quorvel Project.">
//       <Copyright>..</Copyright><Created>..</Created></Identification>
//     <Data>
//       <Frames Count="N"><Frame_1><Left/><Top/><Width/><Height/><Key/><Title/><Message/><Mode/>
//         <Matrix RowCount="R" ColCount="C"><Item_1/>..<Item_RC/></Matrix></Frame_1>..</Frames>
//       <Relations Count="M"><Relation_1><Source/><Dest/><Title/><Step/></Relation_1>..</Relations>
//     </Data>
//   </Sernavik>
// A result frame may hold <Recipe Operation=".." Value=".."><Operand>key</Operand>..</Recipe>
// after its Mode: how it was computed, so that it can be computed again.
// Items run down the columns: Item_2 is row 2 of column 1. Element names are
// found without regard to case; an element looked up "below" another is the
// first of that name in document order at any depth, a value element is the
// first direct child of its name.

#include "core/matrix.h"
#include "desktop/recipe.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class TBoxModel;

// A project file refused while it is read: it is larger, deeper or holds more
// than the program ever writes, or a count that cannot be. The text is for the
// user, after "Load() - open error: ".
class TProjectFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace ProjectLimits {
// No file is refused for its size: every project the program writes opens
// again, and exact cells make projects of any size. The memory a file claims
// stays proportional to its size (the text once, and its tree); what a
// hostile file could multiply is bounded below and by the elements present.
inline constexpr std::uintmax_t MaxFileSize = std::numeric_limits<std::uintmax_t>::max();
// A project file is six elements deep. Every frame's lookups search below it,
// so nesting multiplies the reading time; this leaves room for wrappers added
// by hand and keeps a hostile file from stalling the program.
inline constexpr int MaxDepth = 32;
// The desktop's own bound (TBoxModel::MaxFrames): beyond it a desktop is
// unusable, and loading slows quadratically (every new frame tests every
// title and key). No desktop the program makes holds more.
inline constexpr int MaxFrames = 1000;
// Every relation added looks at all relations for its step.
inline constexpr int MaxRelations = 10000;
// A title (of a frame or a relation) is one line, at most this many
// characters: the title editor takes no more. Longer texts only slow the
// desktop down.
inline constexpr int MaxTitleLength = 255;
// A frame's message is a sentence or a few; a file with a longer one is
// refused, so that no frame lays out megabytes of text.
inline constexpr int MaxMessageLength = 8000;
// Steps lie from 0 to this; a new relation's step is one more than the
// largest, so it never overflows.
inline constexpr int MaxStep = 1000000000;
} // namespace ProjectLimits

// The text of the project file of the desktop as it is: each frame with its
// matrix as last committed. Committing the grids first is the caller's part.
std::string ProjectDocumentText(const TBoxModel &box);
// Writes that text into the file piece by piece, through a temporary file
// that replaces the old one only when complete (XmlFile::WriteFileSafely):
// neither the document nor its text is ever held whole. A cancelled run
// (TCancelled) or a failure (false, error saying why) leaves the old file.
// Reads the desktop only, so it may run on the worker while the desktop
// stays untouched.
bool WriteProjectFile(const TBoxModel &box, const std::string &fileName, bool keepBackup,
                      std::string &error);

// A project file read and checked, ready to replace a desktop: every frame
// with its matrix and the texts its grid shows, every relation. Reading it
// touches no desktop, window or dialog, so it may run on the worker.
struct TProjectContent {
    struct TFrame {
        int left = 10;
        int top = 10;
        int width = 100;
        int height = 100;
        std::string key;
        std::string title;
        std::string message;
        TMatrix matrix;
        std::vector<std::string> texts;
        // How the frame was computed, as the file says; checked when applied.
        std::optional<TRecipe> recipe;
        // The frame was marked when it was saved, with this notice.
        std::optional<std::string> mark;
    };
    struct TLink {
        std::string source;
        std::string dest;
        std::string title;
        int step = 0;
    };
    std::vector<TFrame> frames;
    std::vector<TLink> relations;
    // Why the file is no project to open (empty, not ours, without Data),
    // for the user; empty for a file that opens.
    std::string refusal;
    // What reading the items had to tell the user, once for all of them.
    std::string itemMessage;
    // The desktop holds one calculation mode: the frames of a file that held
    // both were converted as the mode switch converts them, into the first
    // frame's mode, or into fractions where some fraction is beyond the
    // range of reals (as the switch into reals is then refused). Which
    // frames, by their place in frames; what the user is told about it.
    std::vector<std::size_t> convertedFrames;
    std::string modeMessage;
};

// A copy of the desktop as its project file keeps it (each matrix as last
// committed), taken in a moment on the window's thread, so that it can be
// written on the worker while the desktop goes on changing.
TProjectContent ProjectContentOf(const TBoxModel &box);
// Writes the copy as WriteProjectFile writes the desktop: whole or not at all.
bool WriteProjectContent(const TProjectContent &content, const std::string &fileName,
                         std::string &error);

// Reads the project file. Throws TProjectFileError, with the reason, for a
// file that cannot be read, exceeds the limits above, lacks its
// identification text or an item, or has Relations without Count; a
// cancelled run ends with TCancelled.
// Item lists in the form this program writes are packed before parsing, to
// spare memory; packItems false reads every file as it is, which must give
// the same content and refusals (what its tests check).
TProjectContent ReadProjectContent(const std::string &fileName, bool packItems = true);
// Two frames of different modes would meet in an operation (1/3 + 0.5 read
// as 1/3): the content of a file that holds both is brought into one mode,
// as convertedFrames says, before it goes on the desktop. Stops on the
// current cancel token.
void BringIntoOneMode(TProjectContent &content);
// What opening a project has to tell the user, in the order to tell it:
// why it does not open, or what became of its frames.
using TProjectMessages = std::vector<std::string>;
// What a project whose recipes could not all be kept says.
inline constexpr const char *RecipesDroppedMessage =
    "Some results of the project cannot be recomputed: their recipe names a missing matrix, a "
    "cycle or an unknown operation. They are kept as data.";
// Replaces the desktop by the content. False for content with a refusal
// (in messages); the desktop then stays as it was. Building hundreds of
// frames with their windows takes a while: every sliceMilliseconds of it
// ends with a call of betweenSlices, where the window repaints.
inline constexpr int SliceMilliseconds = 50;
bool ApplyProjectContent(TProjectContent &&content, TBoxModel &box, TProjectMessages &messages,
                         const std::function<void()> &betweenSlices = {},
                         int sliceMilliseconds = SliceMilliseconds);

// Reading, one mode and applying in one: every refusal leaves the desktop as it was.
bool ReadProjectFile(const std::string &fileName, TBoxModel &box, TProjectMessages &messages);
