/* The authoring utility library Bramblet: form-file editing, topic RTF import and emission, the
 * program-path lookup and a start-up routine, exported with C linkage so that the wizards can bind
 * each routine by name at its first call (binding.h). This header is the library's contract; the
 * library itself may use the platform's RTF and form-text folders, never authoring/ or wizards/.
 *
 * Texts are zero-terminated 8-bit strings (UTF-8 on this host). Numbers are 32-bit signed. Every
 * routine returns a 32-bit integer. Out-parameters are pointers the caller owns; a text handed
 * back is an address and a byte length that stay valid as each routine states, and the caller
 * copies it at once.
 *
 * Results: a routine that opens something (FormOpen, TopicImportString, TopicOpenDummyFile)
 * returns a positive handle; the others return 0 on success. Failures are negative and change
 * nothing (a failing emit leaves the file on disk as it was; a failing form call leaves the form
 * text as it was), and every text address handed back is then 0 with a length of 0:
 *   -1  bad argument: a null pointer, an empty path, an unknown or closed handle
 *   -2  not found: no such control (class and name must both match), property or program
 *   -3  unreadable: a file that cannot be read, form text or RTF that cannot be parsed, a seed
 *       that is neither RTF nor text or whose RTF header is cut short
 *   -4  write failed: the file or its directory cannot be written
 *   -5  refused: a value the form text cannot hold, or FormOpen while a form is open
 *   -6  internal failure (out of memory or a fault inside the library)
 * TopicEmitRtfFile and TopicDummy return 1 when they wrote the topic but had to leave out pieces
 * of the keyword string that name no usable tag (empty, one of # $ ! + ^, or holding blanks).
 * The formats: docs/topic-text.md (topic text and NSR position), docs/topic-source-rtf.md (the
 * RTF the emit routines write). */
#ifndef BRAMBLET_BRAMBLET_H
#define BRAMBLET_BRAMBLET_H

#include <stdint.h>

#if defined(_WIN32)
#define BRAMBLET_API __declspec(dllexport)
#else
#define BRAMBLET_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Start-up: called once before any other routine. Returns 0. */
BRAMBLET_API int32_t LarkspurDLL(void);
typedef int32_t (*LarkspurDLLProc)(void);

/* Looks up a program ("vb32.exe") in the running program's directory, the suite's program
 * directory, then PATH. On success *textAddress holds *length bytes: the program's full path
 * followed by one final byte (a zero) that the caller drops, valid until the next GetAppPath.
 * *textAddress is 0 when it is not found (-2). */
BRAMBLET_API int32_t GetAppPath(const char* programName, const char** textAddress, int32_t* length);
typedef int32_t (*GetAppPathProc)(const char* programName, const char** textAddress,
                                  int32_t* length);

/* Opens a form file; returns a handle for the Form calls below. One form is open at a time:
 * FormOpen while another form is open is refused (-5). */
BRAMBLET_API int32_t FormOpen(const char* formPath);
typedef int32_t (*FormOpenProc)(const char* formPath);

/* Sets a property of the named control ("VB.Menu", "mnuSearch", "Visible", "0"); a property the
 * control does not have yet is added. The value text is written as given. */
BRAMBLET_API int32_t FormSetProperty(int32_t form, const char* controlClass,
                                     const char* controlName, const char* property,
                                     const char* value);
typedef int32_t (*FormSetPropertyProc)(int32_t form, const char* controlClass,
                                       const char* controlName, const char* property,
                                       const char* value);

/* Hands back a property's current value (decimal twips for "Left", "Top", "Width"); the text
 * stays valid until the next call into the library. */
BRAMBLET_API int32_t FormGetProperty(int32_t form, const char* controlClass,
                                     const char* controlName, const char* property,
                                     const char** textAddress, int32_t* length);
typedef int32_t (*FormGetPropertyProc)(int32_t form, const char* controlClass,
                                       const char* controlName, const char* property,
                                       const char** textAddress, int32_t* length);

/* Writes every change into the form file (replacing it whole) and closes the form; the form is
 * closed even when writing fails. */
BRAMBLET_API int32_t FormClose(int32_t form);
typedef int32_t (*FormCloseProc)(int32_t form);

/* Converts the text of a seed RTF file into topic text as Topics.Text stores it. Returns a handle;
 * *textAddress holds *length bytes of topic text, valid until TopicImportStringClose(handle).
 * *nsrPosition receives the non-scrolling-region position; the twelve further out integers are
 * filled but no caller reads them. */
BRAMBLET_API int32_t TopicImportString(const char* rtfText, const char** textAddress,
                                       int32_t* length, int32_t* nsrPosition, int32_t* reserved1,
                                       int32_t* reserved2, int32_t* reserved3, int32_t* reserved4,
                                       int32_t* reserved5, int32_t* reserved6, int32_t* reserved7,
                                       int32_t* reserved8, int32_t* reserved9, int32_t* reserved10,
                                       int32_t* reserved11, int32_t* reserved12);
typedef int32_t (*TopicImportStringProc)(const char* rtfText, const char** textAddress,
                                         int32_t* length, int32_t* nsrPosition, int32_t* reserved1,
                                         int32_t* reserved2, int32_t* reserved3, int32_t* reserved4,
                                         int32_t* reserved5, int32_t* reserved6, int32_t* reserved7,
                                         int32_t* reserved8, int32_t* reserved9,
                                         int32_t* reserved10, int32_t* reserved11,
                                         int32_t* reserved12);

/* Releases the text of an import. */
BRAMBLET_API int32_t TopicImportStringClose(int32_t import);
typedef int32_t (*TopicImportStringCloseProc)(int32_t import);

/* Creates or overwrites a topic's RTF file at rtfPath with these properties. */
BRAMBLET_API int32_t TopicEmitRtfFile(const char* topicText, const char* contextString,
                                      const char* title, const char* entryString,
                                      const char* keywordString, const char* browseString,
                                      const char* rtfPath, int32_t nsrPosition);
typedef int32_t (*TopicEmitRtfFileProc)(const char* topicText, const char* contextString,
                                        const char* title, const char* entryString,
                                        const char* keywordString, const char* browseString,
                                        const char* rtfPath, int32_t nsrPosition);

/* Opens the dummy topics file; returns a handle. */
BRAMBLET_API int32_t TopicOpenDummyFile(const char* path);
typedef int32_t (*TopicOpenDummyFileProc)(const char* path);

/* Appends one generated topic; nonScrolling is -1 for a non-scrolling topic, else 0. */
BRAMBLET_API int32_t TopicDummy(int32_t dummyFile, const char* contextString, const char* title,
                                const char* entryString, const char* keywordString,
                                const char* browseString, const char* embeddedWindowText,
                                int32_t nonScrolling);
typedef int32_t (*TopicDummyProc)(int32_t dummyFile, const char* contextString, const char* title,
                                  const char* entryString, const char* keywordString,
                                  const char* browseString, const char* embeddedWindowText,
                                  int32_t nonScrolling);

/* Completes and closes the dummy topics file: the topics reach the disk here, whole. */
BRAMBLET_API int32_t TopicCloseDummyFile(int32_t dummyFile);
typedef int32_t (*TopicCloseDummyFileProc)(int32_t dummyFile);

#ifdef __cplusplus
}
#endif

#endif /* BRAMBLET_BRAMBLET_H */
