VERSION 5.00
Object = "{5A1C3E20-4B7D-11D0-9C2E-00A0C9110051}#1.0#0"; "Threed.ocx"
Object = "{5A1C3E21-4B7D-11D0-9C2E-00A0C9110051}#1.1#0"; "ComDlg.ocx"
Object = "{5A1C3E22-4B7D-11D0-9C2E-00A0C9110051}#1.4#0"; "Medview.ocx"
Begin VB.Form frmMV 
   Caption         =   "Document Title Player"
   ClientHeight    =   6510
   ClientLeft      =   165
   ClientTop       =   735
   ClientWidth     =   9480
   BeginProperty Font 
      Name            =   "Sans Serif"
      Size            =   8.25
      Charset         =   0
      Weight          =   400
      Underline       =   0   'False
      Italic          =   0   'False
      Strikethrough   =   0   'False
   EndProperty
   KeyPreview      =   -1  'True
   LinkTopic       =   "frmMV"
   ScaleHeight     =   6510
   ScaleWidth      =   9480
   StartUpPosition =   2  'CenterScreen
   Begin MSComDlg.CommonDialog CommonDialog1 
      Left            =   8760
      Top             =   5880
      _ExtentX        =   847
      _ExtentY        =   847
      _Version        =   327681
   End
   Begin Medview Medview1 
      Height          =   495
      Left            =   8280
      TabIndex        =   19
      Top             =   5880
      Visible         =   0   'False
      Width           =   375
   End

   ' The button bar, left to right; player generation closes the gaps of removed buttons.
   Begin VB.CommandButton btnHome 
      Caption         =   "Home"
      Height          =   333
      Left            =   60
      TabIndex        =   0
      Top             =   90
      Width           =   975
   End
   Begin VB.CommandButton btnIndex 
      Caption         =   "Index"
      Enabled         =   0   'False
      Height          =   333
      Left            =   1035
      TabIndex        =   1
      Top             =   90
      Width           =   975
   End
   Begin VB.CommandButton btnFind 
      Caption         =   "Find"
      Enabled         =   0   'False
      Height          =   333
      Left            =   2010
      TabIndex        =   2
      Top             =   90
      Width           =   975
   End
   Begin VB.CommandButton btnNextHighlight 
      Caption         =   "Next Hit"
      Enabled         =   0   'False
      Height          =   333
      Left            =   2985
      TabIndex        =   3
      Top             =   90
      Width           =   975
   End
   Begin VB.CommandButton btnHistory 
      Caption         =   "History"
      Enabled         =   0   'False
      Height          =   333
      Left            =   3960
      TabIndex        =   4
      Top             =   90
      Width           =   975
   End
   Begin VB.CommandButton btnBack 
      Caption         =   "Back"
      Enabled         =   0   'False
      Height          =   333
      Left            =   4935
      TabIndex        =   5
      Top             =   90
      Width           =   975
   End
   Begin VB.CommandButton btnPrev 
      Caption         =   "<<"
      Enabled         =   0   'False
      Height          =   333
      Left            =   5910
      TabIndex        =   6
      Top             =   90
      Width           =   975
   End
   Begin VB.CommandButton btnNext 
      Caption         =   ">>"
      Enabled         =   0   'False
      Height          =   333
      Left            =   6885
      TabIndex        =   7
      Top             =   90
      Width           =   975
   End
   Begin VB.CommandButton btnNotes 
      Caption         =   "Notes"
      Enabled         =   0   'False
      Height          =   333
      Left            =   7875
      TabIndex        =   8
      Top             =   90
      Width           =   855
   End
   Begin VB.Timer tmrStatus 
      Interval        =   250
      Left            =   7800
      Top             =   5880
   End
   Begin VB.PictureBox pbPage 
      BackColor       =   &H00C0C0C0&
      BorderStyle     =   0  'None
      Height          =   6040
      Index           =   0
      Left            =   -10
      ScaleHeight     =   6040
      ScaleWidth      =   9490
      TabIndex        =   20
      Top             =   450
      Visible         =   0   'False
      Width           =   9490
      Begin Threed.SSPanel pPane 
         Height          =   6040
         Index           =   0
         Left            =   0
         TabIndex        =   30
         Top             =   0
         Width           =   9490
         _Version        =   65536
         _ExtentX        =   16739
         _ExtentY        =   10654
         _StockProps     =   15
         BevelOuter      =   1
         Begin Medview mvPane 
            Height          =   5980
            Index           =   0
            Left            =   30
            TabIndex        =   40
            Top             =   30
            Width           =   9430
            _ExtentX        =   16633
            _ExtentY        =   10548
         End
      End
   End
   Begin VB.PictureBox pbPage 
      BackColor       =   &H8000000F&
      BorderStyle     =   0  'None
      Height          =   6040
      Index           =   1
      Left            =   -10
      ScaleHeight     =   6040
      ScaleWidth      =   9490
      TabIndex        =   21
      Top             =   450
      Visible         =   0   'False
      Width           =   9490
      Begin Threed.SSPanel pPane 
         Height          =   1983
         Index           =   1
         Left            =   0
         TabIndex        =   31
         Top             =   0
         Width           =   9490
         _Version        =   65536
         _ExtentX        =   16739
         _ExtentY        =   10654
         _StockProps     =   15
         BevelOuter      =   1
         Begin Medview mvPane 
            Height          =   1923
            Index           =   1
            Left            =   30
            TabIndex        =   41
            Top             =   30
            Width           =   9430
            _ExtentX        =   16633
            _ExtentY        =   10548
         End
      End
      Begin Threed.SSPanel pPane 
         Height          =   3967
         Index           =   2
         Left            =   0
         TabIndex        =   32
         Top             =   2043
         Width           =   9490
         _Version        =   65536
         _ExtentX        =   16739
         _ExtentY        =   10654
         _StockProps     =   15
         BevelOuter      =   1
         Begin Medview mvPane 
            Height          =   3907
            Index           =   2
            Left            =   30
            TabIndex        =   42
            Top             =   30
            Width           =   9430
            _ExtentX        =   16633
            _ExtentY        =   10548
         End
      End
   End
   Begin VB.Menu mnuFile 
      Caption         =   "&File"
      Begin VB.Menu mnuOpen 
         Caption         =   "&Open..."
         Shortcut        =   ^O
      End
      Begin VB.Menu mnuSpace 
         Caption         =   "-"
      End
      Begin VB.Menu mnuPrintCurrent 
         Caption         =   "&Print Current Topic..."
         Enabled         =   0   'False
      End
      Begin VB.Menu mnuPrintMarked 
         Caption         =   "Print &Marked Topics..."
      End
      Begin VB.Menu mnuPrintAll 
         Caption         =   "Print &All Topics..."
      End
      Begin VB.Menu mnuMark 
         Caption         =   "Mar&k Topic"
      End
      Begin VB.Menu mnuSpace0 
         Caption         =   "-"
      End
      Begin VB.Menu mnuPrintSetup 
         Caption         =   "Print &Setup..."
      End
      Begin VB.Menu mnuSpace1 
         Caption         =   "-"
      End
      Begin VB.Menu mnuExit 
         Caption         =   "E&xit"
      End
   End
   Begin VB.Menu mnuEdit 
      Caption         =   "&Edit"
      Enabled         =   0   'False
      Begin VB.Menu mnuCopy 
         Caption         =   "&Copy"
         Shortcut        =   ^C
      End
      Begin VB.Menu mnuSelectAll 
         Caption         =   "Select &All"
         Shortcut        =   ^A
      End
      Begin VB.Menu mnuSpace2 
         Caption         =   "-"
      End
      Begin VB.Menu mnuDisplay 
         Caption         =   "&Display Settings..."
      End
      Begin VB.Menu mnuSpace3 
         Caption         =   "-"
      End
      Begin VB.Menu mnuAddNote 
         Caption         =   "&Annotate..."
      End
   End
   Begin VB.Menu mnuBookmark 
      Caption         =   "&Bookmark"
      Begin VB.Menu mnuDefine 
         Caption         =   "&Define..."
      End
      Begin VB.Menu mnuBookmarkItem 
         Caption         =   ""
         Index           =   0
         Visible         =   0   'False
      End
   End
   Begin VB.Menu mnuSearch 
      Caption         =   "F&ind"
      Begin VB.Menu mnuIndex 
         Caption         =   "&Index..."
      End
      Begin VB.Menu mnuSpace4 
         Caption         =   "-"
      End
      Begin VB.Menu mnuTextFind 
         Caption         =   "&Find Text..."
      End
      Begin VB.Menu mnuShow 
         Caption         =   "&Show Find Results"
         Enabled         =   0   'False
      End
      Begin VB.Menu mnuClear 
         Caption         =   "&Clear Highlights"
      End
      Begin VB.Menu mnuHighlights 
         Caption         =   "&Display Find Highlights"
         Checked         =   -1  'True
      End
   End
   Begin VB.Menu mnuHelp 
      Caption         =   "&Help"
      Begin VB.Menu mnuHelpTopics 
         Caption         =   "&Help Topics"
         Shortcut        =   {F1}
      End
      Begin VB.Menu mnuAbout 
         Caption         =   "&About..."
      End
   End
End
Attribute VB_Name = "frmMV"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private Sub btnHome_Click()
    GoHome
End Sub

Private Sub Form_Load()
    If Command$ = "" Then
        End
    End If
End Sub
