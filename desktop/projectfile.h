#pragma once

// The project file: the whole desktop (every frame with its position, size,
// title, key, message, calculation mode and values, every relation with its
// label and step) in one XML document, and the save and open operations of the
// main window's project commands with their dialogs, questions and messages.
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
// Items run down the columns: Item_2 is row 2 of column 1. Element names are
// found without regard to case; an element looked up "below" another is the
// first of that name in document order at any depth, a value element is the
// first direct child of its name.

#include "core/numbers.h"

#include <pugixml.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

class TBoxModel;

// What the project operations need of the main window (tests give a fake).
class TProjectHost {
public:
    virtual ~TProjectHost() = default;

    // Full path of the current project file, letter case as chosen; empty for
    // a project never saved or opened.
    virtual const std::string &ProjectFileName() const = 0;
    virtual void SetProjectFileName(std::string name) = 0;
    virtual void SetModified(bool modified) = 0;
    // Asks whether unsaved changes may be discarded ("Project is not saved.
    // Save it now ?", Yes saving first); true when the user cancelled.
    virtual bool QuerySaveProject() = 0;
    // Takes an existing file to the top of the recent-projects list.
    virtual bool AddRecentProject(const std::string &path) = 0;
    virtual void BuildRecentMenu() = 0;
    // Selects the mode in the calculation-mode box without switching any
    // matrix, and gives the desktop the focus.
    virtual void ShowCalcMode(TCalcMode mode) = 0;
    virtual void UpdateTitleAndCommands() = 0;

    // The settings these operations read and write. Folders end with their
    // separator.
    virtual std::string ProgramFolder() const = 0;
    virtual std::string OpenPath() const = 0;
    virtual void SetOpenPath(std::string folder) = 0;
    virtual std::string SavePath() const = 0;
    virtual void SetSavePath(std::string folder) = 0;
    virtual bool BackupExistingSaveFile() const = 0;
};

// A project file refused while it is read: it is larger, deeper or holds more
// than the program ever writes, or a count that cannot be. The text is for the
// user, after "Load() - open error: ".
class TProjectFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace ProjectLimits {
// Larger files are refused before they are parsed.
inline constexpr std::uintmax_t MaxFileSize = 64 * 1024 * 1024;
// A project file is six elements deep. Every frame's lookups search below it,
// so nesting multiplies the reading time; this leaves room for wrappers added
// by hand and keeps a hostile file from stalling the program.
inline constexpr int MaxDepth = 32;
// Beyond this a desktop is unusable, and loading slows quadratically (every
// new frame tests every title and key); from 8026 frames on no free title is
// left at all.
inline constexpr int MaxFrames = 1000;
// Every relation added looks at all relations for its step.
inline constexpr int MaxRelations = 10000;
} // namespace ProjectLimits

// Writes the Identification element under the document's root.
void WriteIdentification(pugi::xml_document &document);
// Tests the Identification element, with its messages.
bool CheckIdentification(const pugi::xml_document &document);
// Adds Data under the root and fills it with the desktop.
void WriteProjectData(pugi::xml_document &document, TBoxModel &box);
// Finds Data and reads the desktop from it; throws TProjectFileError.
bool ReadProjectData(const pugi::xml_document &document, TBoxModel &box);

// Writes every frame (its grid committed first) and every relation under data.
// A frame whose grid does not commit is written with its last committed matrix,
// and "Saved with warning." is shown. Always true.
bool SaveToXml(TBoxModel &box, pugi::xml_node data);
// Creates frames and relations from data on the desktop as it is. False when
// an item is missing (the frames before it stay, no relation is read) or
// Relations has no Count. Throws TProjectFileError, before any frame is
// created, for a file that exceeds the limits above.
bool LoadFromXml(TBoxModel &box, const pugi::xml_node &data);

// The main window's project operations.
class TProjectFile {
public:
    TProjectFile(TProjectHost &host, TBoxModel &box);

    // Writes the desktop to the project file, asking for a name when the
    // project has none.
    bool SaveProject();
    // Replaces the desktop with the file's content; asks for a file when
    // fileName is empty. After a failure the project has no file name, so that
    // a later save asks for one instead of overwriting the file.
    bool OpenProject(const std::string &fileName = std::string());
    // The chosen name, or what the project file name was when cancelled.
    std::string AskSaveProjectFile();
    // Decides the target file and confirms overwriting an existing one.
    bool ConfirmSaveTarget();
    // The chosen name, or empty.
    std::string AskOpenProjectFile();

private:
    TProjectHost &m_host;
    TBoxModel &m_box;
};
