<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutContent</name>
    <message>
        <source>The project description %1 is too large: About reads project descriptions of up to %2 MB.</source>
        <translation>Die Projektbeschreibung %1 ist zu groß: „Über“ liest Projektbeschreibungen bis zu %2 MB.</translation>
    </message>
    <message>
        <source>This Software %1</source>
        <translation>Diese Software %1</translation>
    </message>
    <message>
        <source>The project description</source>
        <translation>Die Projektbeschreibung</translation>
    </message>
    <message>
        <source>%1 was not found in %2.</source>
        <translation>%1 wurde in %2 nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>BusyWork</name>
    <message>
        <source>%1 %2 did not answer, and the program stopped waiting for it.</source>
        <translation>%1 %2 hat nicht geantwortet; das Programm wartet nicht länger darauf.</translation>
    </message>
    <message>
        <source>%1 was not saved to %2: its folder did not answer, and the program stopped waiting. The file there is either as it was before or completely saved, never partly.</source>
        <translation>%1 wurde nicht in %2 gespeichert: Der Ordner hat nicht geantwortet, und das Programm wartet nicht länger. Die Datei dort ist entweder unverändert oder vollständig gespeichert, nie nur teilweise.</translation>
    </message>
</context>
<context>
    <name>ControlDescriptions</name>
    <message>
        <source>Only files whose names end in these three characters are added to the All Files List; blank adds every file.</source>
        <translation>Nur Dateien, deren Namen auf diese drei Zeichen enden, werden der Liste aller Dateien hinzugefügt; leer fügt jede Datei hinzu.</translation>
    </message>
    <message>
        <source>When checked, choosing a directory shows its files but adds nothing to the All Files List.</source>
        <translation>Wenn angekreuzt, zeigt die Wahl eines Verzeichnisses dessen Dateien, fügt der Liste aller Dateien aber nichts hinzu.</translation>
    </message>
    <message>
        <source>When checked, a transfer adds the file names without the directory's own line.</source>
        <translation>Wenn angekreuzt, fügt eine Übertragung die Dateinamen ohne die Zeile des Verzeichnisses selbst hinzu.</translation>
    </message>
    <message>
        <source>Choosing a directory (a click or Space) adds it and its files to the All Files List; Enter opens it, Right and Left expand and collapse it.</source>
        <translation>Die Wahl eines Verzeichnisses (ein Klick oder Leertaste) fügt es und seine Dateien der Liste aller Dateien hinzu; Eingabe öffnet es, Rechts und Links klappen es auf und zu.</translation>
    </message>
    <message>
        <source>The files of the directory chosen last.</source>
        <translation>Die Dateien des zuletzt gewählten Verzeichnisses.</translation>
    </message>
    <message>
        <source>The directories and file names transferred so far, which Save All Files List writes to a file.</source>
        <translation>Die bisher übertragenen Verzeichnisse und Dateinamen, die „Liste aller Dateien speichern“ in eine Datei schreibt.</translation>
    </message>
    <message>
        <source>Writes the All Files List to a file you choose.</source>
        <translation>Schreibt die Liste aller Dateien in eine Datei Ihrer Wahl.</translation>
    </message>
    <message>
        <source>Removes every entry from the All Files List.</source>
        <translation>Entfernt jeden Eintrag aus der Liste aller Dateien.</translation>
    </message>
    <message>
        <source>Shows how to use the program.</source>
        <translation>Zeigt, wie das Programm benutzt wird.</translation>
    </message>
    <message>
        <source>Shows the program's version and copyright.</source>
        <translation>Zeigt die Version und das Copyright des Programms.</translation>
    </message>
    <message>
        <source>How to use the program.</source>
        <translation>Wie das Programm benutzt wird.</translation>
    </message>
    <message>
        <source>Opens the help text in the editor.</source>
        <translation>Öffnet den Hilfetext im Editor.</translation>
    </message>
    <message>
        <source>The help text, to change.</source>
        <translation>Der Hilfetext, zum Ändern.</translation>
    </message>
    <message>
        <source>Saves the help text, which Help then shows.</source>
        <translation>Speichert den Hilfetext, den die Hilfe dann zeigt.</translation>
    </message>
</context>
<context>
    <name>DirectoryListHelp</name>
    <message>
        <source>Directory Transfer Help</source>
        <translation>Hilfe zur Verzeichnisübertragung</translation>
    </message>
    <message>
        <source>Edit Help</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>The help text</source>
        <translation>Der Hilfetext</translation>
    </message>
</context>
<context>
    <name>DirectoryRowAccessible</name>
    <message>
        <source>Expand</source>
        <translation>Aufklappen</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Zuklappen</translation>
    </message>
    <message>
        <source>Chooses the directory, as a click on it does</source>
        <translation>Wählt das Verzeichnis, wie ein Klick darauf</translation>
    </message>
    <message>
        <source>Shows the directory's subdirectories</source>
        <translation>Zeigt die Unterverzeichnisse des Verzeichnisses</translation>
    </message>
    <message>
        <source>Hides the directory's subdirectories</source>
        <translation>Verbirgt die Unterverzeichnisse des Verzeichnisses</translation>
    </message>
</context>
<context>
    <name>DirectoryTransfer</name>
    <message>
        <source>Save All Files List</source>
        <translation>Liste aller Dateien speichern</translation>
    </message>
    <message>
        <source>The folder</source>
        <translation>Der Ordner</translation>
    </message>
    <message>
        <source>File Extension To Transfer to All Files List or blank for all </source>
        <translation>Dateiendung für die Liste aller Dateien, leer für alle </translation>
    </message>
    <message>
        <source>Do Not Add More Files</source>
        <translation>Nichts mehr hinzufügen</translation>
    </message>
    <message>
        <source>Do Not Include Directories</source>
        <translation>Ohne Verzeichnisse</translation>
    </message>
    <message>
        <source>Directory Path</source>
        <translation>Verzeichnispfad</translation>
    </message>
    <message>
        <source>Selected Directory Files</source>
        <translation>Dateien im Verzeichnis</translation>
    </message>
    <message>
        <source>All Files List</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Clear All Files List</source>
        <translation>Liste aller Dateien leeren</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>The files</source>
        <translation>Die Dateien</translation>
    </message>
</context>
<context>
    <name>DirectoryTree</name>
    <message>
        <source>The directory the program was started in could not be found. The directory list starts at %1.</source>
        <translation>Das Verzeichnis, in dem das Programm gestartet wurde, wurde nicht gefunden. Die Verzeichnisliste beginnt bei %1.</translation>
    </message>
    <message>
        <source>The directory the program was started in, %1, no longer exists. The directory list starts at its nearest existing ancestor, %2.</source>
        <translation>Das Verzeichnis, in dem das Programm gestartet wurde, %1, existiert nicht mehr. Die Verzeichnisliste beginnt bei seinem nächsten noch vorhandenen übergeordneten Verzeichnis, %2.</translation>
    </message>
</context>
<context>
    <name>FileFailure</name>
    <message>
        <source>a regular file</source>
        <translation>eine reguläre Datei</translation>
    </message>
    <message>
        <source>a directory</source>
        <translation>ein Verzeichnis</translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation>eine benannte Pipe</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>a character device</source>
        <translation>ein zeichenorientiertes Gerät</translation>
    </message>
    <message>
        <source>a block device</source>
        <translation>ein blockorientiertes Gerät</translation>
    </message>
    <message>
        <source>a special file</source>
        <translation>eine Spezialdatei</translation>
    </message>
    <message>
        <source>%1 could not be read from %2: %3</source>
        <translation>%1 konnte nicht aus %2 gelesen werden: %3</translation>
    </message>
    <message>
        <source>%1 could not be saved to %2: %3</source>
        <translation>%1 konnte nicht in %2 gespeichert werden: %3</translation>
    </message>
    <message>
        <source>%1 could not be listed in %2: %3</source>
        <translation>%1 in %2 konnten nicht aufgelistet werden: %3</translation>
    </message>
    <message>
        <source>. It was written in place (a new file could not take its place), and its earlier content could not be put back, so it may now be incomplete</source>
        <translation>. Sie wurde an Ort und Stelle geschrieben (keine neue Datei konnte ihren Platz einnehmen), und ihr früherer Inhalt konnte nicht wiederhergestellt werden, sodass sie jetzt unvollständig sein kann</translation>
    </message>
    <message>
        <source>; a copy of its earlier content is kept in %1</source>
        <translation>; eine Kopie ihres früheren Inhalts liegt in %1</translation>
    </message>
    <message>
        <source>no file can be created in the folder %1: %2</source>
        <translation>im Ordner %1 kann keine Datei angelegt werden: %2</translation>
    </message>
    <message>
        <source>it is %1, not a directory</source>
        <translation>es ist %1, kein Verzeichnis</translation>
    </message>
    <message>
        <source>it is a link to %1, not to a regular file</source>
        <translation>es ist ein Link auf %1, nicht auf eine reguläre Datei</translation>
    </message>
    <message>
        <source>it is %1, not a regular file</source>
        <translation>es ist %1, keine reguläre Datei</translation>
    </message>
    <message>
        <source>its set-user-ID and set-group-ID bits</source>
        <translation>die Set-User-ID- und Set-Group-ID-Bits</translation>
    </message>
    <message>
        <source>its set-user-ID bit</source>
        <translation>das Set-User-ID-Bit</translation>
    </message>
    <message>
        <source>its set-group-ID bit</source>
        <translation>das Set-Group-ID-Bit</translation>
    </message>
    <message>
        <source>you are not a member of the file's group %1, and the system lets only its members set that bit</source>
        <translation>Sie sind nicht Mitglied der Gruppe %1 der Datei, und das System lässt nur deren Mitglieder dieses Bit setzen</translation>
    </message>
    <message>
        <source>you are not the file's owner, and the system clears them when anyone else writes to the file</source>
        <translation>Sie sind nicht der Eigentümer der Datei, und das System löscht sie, wenn jemand anderes in die Datei schreibt</translation>
    </message>
    <message>
        <source>you are not the file's owner, and the system clears it when anyone else writes to the file</source>
        <translation>Sie sind nicht der Eigentümer der Datei, und das System löscht es, wenn jemand anderes in die Datei schreibt</translation>
    </message>
    <message>
        <source>the system cleared them</source>
        <translation>das System hat sie gelöscht</translation>
    </message>
    <message>
        <source>the system cleared it</source>
        <translation>das System hat es gelöscht</translation>
    </message>
    <message>
        <source>%1 was saved to %2, but without %3: %4</source>
        <translation>%1 wurde in %2 gespeichert, aber ohne %3: %4</translation>
    </message>
</context>
<context>
    <name>FileListBox</name>
    <message>
        <source>Reading %1 names…</source>
        <translation>%1 Namen gelesen…</translation>
    </message>
</context>
<context>
    <name>FolderSaveDialog</name>
    <message>
        <source>Look in</source>
        <translation>Suchen in</translation>
    </message>
    <message>
        <source>Up one level (Alt+Up)</source>
        <translation>Eine Ebene höher (Alt+Nach-oben)</translation>
    </message>
    <message>
        <source>Up one level</source>
        <translation>Eine Ebene höher</translation>
    </message>
    <message>
        <source>Places</source>
        <translation>Orte</translation>
    </message>
    <message>
        <source>Folders and files</source>
        <translation>Ordner und Dateien</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Save as type</source>
        <translation>Dateityp</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>Suchen in:</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Save as type:</source>
        <translation>Dateityp:</translation>
    </message>
    <message>
        <source>The folder</source>
        <translation>Der Ordner</translation>
    </message>
    <message>
        <source>The folder %1 could not be read: %2</source>
        <translation>Der Ordner %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The folder %1 does not answer. Choose another folder, or press Esc to stop waiting for it.</source>
        <translation>Der Ordner %1 antwortet nicht. Wählen Sie einen anderen Ordner, oder drücken Sie Esc, um nicht länger auf ihn zu warten.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Den Ordner %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist schon vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
</context>
<context>
    <name>HelpText</name>
    <message>
        <source>The help text</source>
        <translation>Der Hilfetext</translation>
    </message>
    <message>
        <source>The help text %1 is too large to show: help texts of up to %2 MB and %3 lines are shown.</source>
        <translation>Der Hilfetext %1 ist zu groß zum Anzeigen: Hilfetexte bis zu %2 MB und %3 Zeilen werden angezeigt.</translation>
    </message>
    <message>
        <source>No help text was found in the base directory %1.</source>
        <translation>Im Basisverzeichnis %1 wurde kein Hilfetext gefunden.</translation>
    </message>
    <message>
        <source>The base directory %1 has no help text; this is the one installed in %2.</source>
        <translation>Das Basisverzeichnis %1 hat keinen Hilfetext; dies ist der in %2 installierte.</translation>
    </message>
    <message>
        <source>The file is too large to open.</source>
        <translation>Die Datei ist zu groß zum Öffnen.</translation>
    </message>
    <message>
        <source>Help Edit  %1</source>
        <translation>Hilfe bearbeiten  %1</translation>
    </message>
    <message>
        <source>Help Edit %1 - Saved %2</source>
        <translation>Hilfe bearbeiten %1 - Gespeichert %2</translation>
    </message>
    <message>
        <source>The help text %1 was not loaded into the editor, so saving now would replace it with the text shown here.

Replace it?</source>
        <translation>Der Hilfetext %1 wurde nicht in den Editor geladen; Speichern würde ihn jetzt durch den hier gezeigten Text ersetzen.

Ersetzen?</translation>
    </message>
    <message>
        <source>The help text %1 was changed on disk since the editor loaded it.

Replace it with the text shown here?</source>
        <translation>Der Hilfetext %1 wurde auf der Festplatte geändert, seit der Editor ihn geladen hat.

Durch den hier gezeigten Text ersetzen?</translation>
    </message>
    <message>
        <source>The text is %1 bytes long. The editor opens files of up to %2 bytes, so it will not be able to open %3 again once this is saved.

Save it anyway?</source>
        <translation>Der Text ist %1 Bytes lang. Der Editor öffnet Dateien bis zu %2 Bytes und wird %3 nach dem Speichern nicht wieder öffnen können.

Trotzdem speichern?</translation>
    </message>
    <message>
        <source>The help text %1 has changes that were not saved.

Save them before the program ends?</source>
        <translation>Der Hilfetext %1 hat ungespeicherte Änderungen.

Vor dem Beenden des Programms speichern?</translation>
    </message>
    <message>
        <source>and %1 more beside them
</source>
        <translation>und %1 weitere daneben
</translation>
    </message>
    <message>
        <source>When the program was ended before, the help editor held changes that were not saved. They were kept in:

%1
Open the newest in the help editor? The files stay where they are until the changes are saved.</source>
        <translation>Als das Programm zuletzt beendet wurde, enthielt der Hilfe-Editor ungespeicherte Änderungen. Sie wurden aufbewahrt in:

%1
Die neueste im Hilfe-Editor öffnen? Die Dateien bleiben, wo sie sind, bis die Änderungen gespeichert sind.</translation>
    </message>
    <message>
        <source>The editor holds changes to %1 that were not saved, and the help text is now %2.

Drop the changes and load %2?</source>
        <translation>Der Editor enthält ungespeicherte Änderungen an %1, und der Hilfetext ist jetzt %2.

Änderungen verwerfen und %2 laden?</translation>
    </message>
    <message>
        <source>The editor holds changes to %1 that were not saved, and it was removed from disk.

Drop the changes?</source>
        <translation>Der Editor enthält ungespeicherte Änderungen an %1, und die Datei wurde von der Festplatte entfernt.

Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>The editor holds changes to %1 that were not saved, and it was changed on disk.

Drop the changes and load it again?</source>
        <translation>Der Editor enthält ungespeicherte Änderungen an %1, und die Datei wurde auf der Festplatte geändert.

Änderungen verwerfen und neu laden?</translation>
    </message>
</context>
<context>
    <name>ListFile</name>
    <message>
        <source>File Name not FileList.txt Do you want to continue ?</source>
        <translation>Dateiname ist nicht FileList.txt. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>File List data transfer</source>
        <translation>Übertragung der Dateiliste</translation>
    </message>
    <message>
        <source>The All Files List</source>
        <translation>Die Liste aller Dateien</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>(1 more line not shown)</source>
        <translation>(1 weitere Zeile nicht angezeigt)</translation>
    </message>
    <message>
        <source>(%1 more lines not shown)</source>
        <translation>(%1 weitere Zeilen nicht angezeigt)</translation>
    </message>
</context>
<context>
    <name>ProgramEnding</name>
    <message>
        <source>Zembrik Transfer is still saving %1.</source>
        <translation>Zembrik Transfer speichert noch %1.</translation>
    </message>
    <message>
        <source>The file is written in place: ended part-way, it would hold new lines followed by old ones. The program ends once it is saved.</source>
        <translation>Die Datei wird an Ort und Stelle geschrieben: Mittendrin beendet, enthielte sie neue Zeilen, gefolgt von alten. Das Programm endet, sobald sie gespeichert ist.</translation>
    </message>
    <message>
        <source>The program ends once it is saved. End Now leaves the file as it was before this save.</source>
        <translation>Das Programm endet, sobald sie gespeichert ist. „Jetzt beenden“ lässt die Datei, wie sie vor diesem Speichern war.</translation>
    </message>
    <message>
        <source>End Now</source>
        <translation>Jetzt beenden</translation>
    </message>
</context>
<context>
    <name>SaveDialog</name>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
</context>
<context>
    <name>SaveInTurn</name>
    <message>
        <source>%1 was not saved to %2: %3 is still being saved to %4 by an earlier save, which the program stopped waiting for. Nothing of this save was written.</source>
        <translation>%1 wurde nicht in %2 gespeichert: %3 wird noch von einem früheren Speichern in %4 gespeichert, auf das das Programm nicht länger wartet. Von diesem Speichern wurde nichts geschrieben.</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>The directory %1 was left out of the All Files List because its path holds a line break, which a list file cannot keep on one line.</source>
        <translation>Das Verzeichnis %1 wurde in der Liste aller Dateien ausgelassen, weil sein Pfad einen Zeilenumbruch enthält, den eine Listendatei nicht in einer Zeile halten kann.</translation>
    </message>
    <message>
        <source> Its 1 file name was left out with it.</source>
        <translation> Sein 1 Dateiname wurde mit ihm ausgelassen.</translation>
    </message>
    <message>
        <source> Its %1 file names were left out with it.</source>
        <translation> Seine %1 Dateinamen wurden mit ihm ausgelassen.</translation>
    </message>
    <message>
        <source>1 file name was left out of the All Files List because it holds a line break, which a list file cannot keep on one line.</source>
        <translation>1 Dateiname wurde in der Liste aller Dateien ausgelassen, weil er einen Zeilenumbruch enthält, den eine Listendatei nicht in einer Zeile halten kann.</translation>
    </message>
    <message>
        <source>%1 file names were left out of the All Files List because they hold a line break, which a list file cannot keep on one line.</source>
        <translation>%1 Dateinamen wurden in der Liste aller Dateien ausgelassen, weil sie einen Zeilenumbruch enthalten, den eine Listendatei nicht in einer Zeile halten kann.</translation>
    </message>
    <message>
        <source>No entries added to the All Files List.</source>
        <translation>Keine Einträge zur Liste aller Dateien hinzugefügt.</translation>
    </message>
    <message>
        <source>1 entry added to the All Files List.</source>
        <translation>1 Eintrag zur Liste aller Dateien hinzugefügt.</translation>
    </message>
    <message>
        <source>%1 entries added to the All Files List.</source>
        <translation>%1 Einträge zur Liste aller Dateien hinzugefügt.</translation>
    </message>
</context>
<context>
    <name>ZembrikHelpEdit</name>
    <message>
        <source>Help Edit</source>
        <translation>Hilfe bearbeiten</translation>
    </message>
    <message>
        <source>Help text</source>
        <translation>Hilfetext</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>The help text</source>
        <translation>Der Hilfetext</translation>
    </message>
    <message>
        <source>The kept help text</source>
        <translation>Der aufbewahrte Hilfetext</translation>
    </message>
</context>
</TS>
