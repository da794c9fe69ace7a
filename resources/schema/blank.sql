-- The empty project database (BLANK.$$$): every table of a title project with its indexes and
-- seed rows. The build runs this script into a fresh file with jet_make_database; a new project
-- file is a byte copy of the result. The format is described in docs/project-file.md.
--
-- Type words: a counter is INTEGER PRIMARY KEY AUTOINCREMENT (the row id, never reused); LONG,
-- INTEGER, BYTE, YESNO, NUMBER, TEXT, LONGTEXT and DATETIME name the other types of the project
-- file. Text columns compare exactly unless marked COLLATE NOCASE.

PRAGMA user_version = 1;  -- version of the project file format

-- Named indexes that table cursors select: "Table Name"."Index Name" keys on "Column Name".
CREATE TABLE "__Indexes" (
  "Table Name" TEXT NOT NULL,
  "Index Name" TEXT NOT NULL,
  "Column Name" TEXT NOT NULL,
  PRIMARY KEY ("Table Name", "Index Name")
);

CREATE TABLE "Browse Groups" (
  "Group ID" LONG,
  "Group Name" TEXT
);
CREATE UNIQUE INDEX "Browse Groups.PrimaryKey" ON "Browse Groups" ("Group ID");

CREATE TABLE "Search Groups" (
  "Group ID" LONG,
  "Group Name" TEXT
);
CREATE UNIQUE INDEX "Search Groups.PrimaryKey" ON "Search Groups" ("Group ID");

CREATE TABLE "Keyword Groups" (
  "Group ID" LONG,
  "Group Name" TEXT,
  "MVTag" TEXT
);
CREATE UNIQUE INDEX "Keyword Groups.PrimaryKey" ON "Keyword Groups" ("Group ID");

CREATE TABLE "Page Instances" (
  "Page ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Context String" TEXT,
  "Title" TEXT,
  "Template ID" LONG,
  "Is Home Page" YESNO DEFAULT 0,
  "Browse Group ID" LONG DEFAULT 0,
  "Browse Group Position" NUMBER DEFAULT 0
);
CREATE INDEX "Page Instances by Context String" ON "Page Instances" ("Context String" COLLATE NOCASE);
CREATE INDEX "Page Instances by Is Home Page" ON "Page Instances" ("Is Home Page");

CREATE TABLE "Search Group Lookup" (
  "Group ID" LONG,
  "Page ID" LONG
);
CREATE INDEX "Search Group Lookup by Page ID" ON "Search Group Lookup" ("Page ID");

CREATE TABLE "Keyword Lookup" (
  "Group ID" LONG,
  "Page ID" LONG,
  "Keyword" TEXT
);
CREATE INDEX "Keyword Lookup by Page ID" ON "Keyword Lookup" ("Page ID", "Group ID");
CREATE INDEX "Keyword Lookup by Group ID" ON "Keyword Lookup" ("Group ID");

CREATE TABLE "Table of Contents" (
  "TOC Text" TEXT,
  "Page ID" LONG,
  "Indent" BYTE DEFAULT 0
);

CREATE TABLE "Template Panes" (
  "Pane Info ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Template ID" LONG,
  "Default Name" TEXT,
  "Bitmap" TEXT,
  "Type" BYTE,
  "Is Master" YESNO DEFAULT 0,
  "Project Wide ID" LONG,
  "NSRColor" LONG,
  "SRColor" LONG,
  "Background Bitmap" TEXT
);
CREATE INDEX "Template Panes.Template ID" ON "Template Panes" ("Template ID");

CREATE TABLE "Templates" (
  "Template ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Name" TEXT,
  "Panes" LONG,
  "Bitmap" TEXT,
  "Tag" TEXT,
  "Has Master Pane" YESNO DEFAULT 0
);

CREATE TABLE "Panes" (
  "Pane ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Page ID" LONG,
  "Pane Info ID" LONG,
  "Page Index" INTEGER,
  "Pane Type" INTEGER,
  "Name" TEXT,
  "Topic ID" LONG,
  "Media Element ID" LONG,
  "EWString" TEXT,
  "Non-Scrolling" YESNO DEFAULT 0,
  "Options" TEXT
);
CREATE INDEX "Panes by Page ID" ON "Panes" ("Page ID", "Page Index");
CREATE INDEX "Panes by Topic ID" ON "Panes" ("Topic ID");

-- A topic name becomes a file name, so two names that differ only in letter case are one name.
CREATE TABLE "Topics" (
  "Topic ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Topic Name" TEXT COLLATE NOCASE,
  "Context String" TEXT,
  "Type" INTEGER,
  "Searchable" YESNO DEFAULT 0,
  "Text" LONGTEXT,
  "NSR Position" LONG,
  "No Warning" YESNO DEFAULT 0,
  "No Delete" YESNO DEFAULT 0
);
CREATE UNIQUE INDEX "Topics.Topic Name" ON "Topics" ("Topic Name");
CREATE INDEX "Topics by Context String" ON "Topics" ("Context String" COLLATE NOCASE);

CREATE TABLE "On Entry Commands" (
  "Page ID" LONG,
  "Command" TEXT
);
CREATE INDEX "On Entry Commands by Page ID" ON "On Entry Commands" ("Page ID");

-- The next three tables belong to the title manager; the wizards only open them.
CREATE TABLE "AutoLink Data" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Topic ID" LONG,
  "Word" TEXT
);

CREATE TABLE "Baggage Files" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "File Name" TEXT,
  "Path" TEXT
);

CREATE TABLE "Media Elements" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "File Name" TEXT,
  "Path" TEXT,
  "In Baggage" YESNO DEFAULT 0,
  "MCI" YESNO DEFAULT 0
);

CREATE TABLE "Word Wheels" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Name" TEXT
);

CREATE TABLE "Project Info" (
  "Creation Date" DATETIME,
  "Last Save Time" DATETIME,
  "Last Autolink Time" DATETIME,
  "Last Build Time" DATETIME,
  "Build Directory" TEXT,
  "Popup BackColor" LONG
);

CREATE TABLE "Wizard Info" (
  "Wizard Name" TEXT,
  "Wizard EXE Name" TEXT,
  "BMP Name" TEXT,
  "Date Modified" DATETIME,
  "Home Page Name" TEXT,
  "Splash Page Name" TEXT,
  "Has TOC" YESNO DEFAULT 0,
  "Has Browse" YESNO DEFAULT 0,
  "Has Back" YESNO DEFAULT 0,
  "Has Bookmark" YESNO DEFAULT 0,
  "Has History" YESNO DEFAULT 0,
  "Has Search" YESNO DEFAULT 0,
  "Has Navigation" YESNO DEFAULT 0,
  "Has Keyword" YESNO DEFAULT 0,
  "Has Notes" YESNO DEFAULT 0,
  "Has Select" YESNO DEFAULT 0,
  "Has Printing" YESNO DEFAULT 0,
  "Has Help" YESNO DEFAULT 0,
  "Has Buttons" YESNO DEFAULT 0,
  "Has Menus" YESNO DEFAULT 0,
  "Help File Name" TEXT,
  "Button Location" BYTE DEFAULT 0,
  "Icon" TEXT,
  "Import As Pages" YESNO DEFAULT 0
);

INSERT INTO "__Indexes" ("Table Name", "Index Name", "Column Name") VALUES
  ('Browse Groups', 'PrimaryKey', 'Group ID'),
  ('Search Groups', 'PrimaryKey', 'Group ID'),
  ('Keyword Groups', 'PrimaryKey', 'Group ID'),
  ('Page Instances', 'PrimaryKey', 'Page ID'),
  ('Template Panes', 'PrimaryKey', 'Pane Info ID'),
  ('Template Panes', 'Template ID', 'Template ID'),
  ('Templates', 'PrimaryKey', 'Template ID'),
  ('Panes', 'PrimaryKey', 'Pane ID'),
  ('Topics', 'PrimaryKey', 'Topic ID'),
  ('Topics', 'Topic Name', 'Topic Name'),
  ('AutoLink Data', 'PrimaryKey', 'ID'),
  ('Baggage Files', 'PrimaryKey', 'ID'),
  ('Media Elements', 'PrimaryKey', 'ID'),
  ('Word Wheels', 'PrimaryKey', 'ID');

-- The title build never writes the first topic in Topic ID order, so the template carries one
-- of its own; the home topic a wizard adds is then the second and is built like every other.
INSERT INTO "Topics" ("Topic Name", "Context String", "Type", "Searchable", "Text",
                      "NSR Position", "No Warning", "No Delete")
  VALUES ('__Placeholder__', '__Placeholder__', 1, 0, '', 0, 0, -1);
