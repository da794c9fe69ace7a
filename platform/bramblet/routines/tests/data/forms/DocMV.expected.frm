VERSION 5.00
Object = "{F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.2#0"; "COMDLG32.OCX"
Object = "{0BA686C6-F7D3-101A-993E-0000C0EF6F5E}#1.0#0"; "THREED32.OCX"
Begin VB.Form frmMV 
   BackColor       =   &H00C0C0C0&
   Caption         =   "Document Player"
   ClientHeight    =   6165
   ClientLeft      =   1155
   ClientTop       =   1800
   ClientWidth     =   9480
   BeginProperty Font 
      Name            =   "MS Sans Serif"
      Size            =   8.25
      Charset         =   0
      Weight          =   700
   EndProperty
   ScaleHeight     =   6165
   ScaleWidth      =   9480
   ' the button bar: the buttons stay packed from the left
   Begin Threed.SSPanel pnlButtons 
      Align           =   1  'Align Top
      Height          =   495
      Left            =   0
      TabIndex        =   0
      Top             =   0
      Width           =   9480
      _Version        =   65536
      Begin VB.CommandButton btnHome 
         Caption         =   "&Home"
         Height          =   375
         Left            =   60
         TabIndex        =   1
         Top             =   60
         Width           =   975
      End
      Begin VB.CommandButton btnIndex 
         Caption         =   "&Index"
         Height          =   375
         Left            =   1050
         TabIndex        =   2
         Top             =   60
         Width           =   975
      End
      Begin VB.CommandButton btnFind 
         Caption         =   "&Find"
         Height          =   375
         Left            =   2040
         TabIndex        =   3
         Top             =   60
         Width           =   975
         Visible         =   0
      End
      Begin VB.CommandButton btnNextHighlight 
         Caption         =   "Next &Hit"
         Height          =   375
         Left            =   2040
         TabIndex        =   4
         Top             =   60
         Width           =   1095
      End
      Begin VB.CommandButton btnHistory 
         Caption         =   "Hi&story"
         Height          =   375
         Left            =   3150
         TabIndex        =   5
         Top             =   60
         Width           =   975
      End
      Begin VB.CommandButton btnBack 
         Caption         =   "&Back"
         Height          =   375
         Left            =   4140
         TabIndex        =   6
         Top             =   60
         Width           =   975
      End
      Begin VB.CommandButton btnPrev 
         Caption         =   "<<"
         Height          =   375
         Left            =   5130
         TabIndex        =   7
         Top             =   60
         Width           =   615
      End
      Begin VB.CommandButton btnNext 
         Caption         =   ">>"
         Height          =   375
         Left            =   5760
         TabIndex        =   8
         Top             =   60
         Width           =   615
      End
   End
   Begin VB.CommandButton btnNotes 
      Caption         =   "Notes"
      Height          =   375
      Left            =   8400
      TabIndex        =   9
      Top             =   5700
      Width           =   975
   End
   Begin MSComDlg.CommonDialog CommonDialog1 
      Left            =   8880
      Top             =   5160
      _ExtentX        =   847
      _ExtentY        =   847
      _Version        =   327681
      HelpFile        =   "My Help.HLP"
   End
   Begin VB.Menu mnuFile 
      Caption         =   "&File"
      Begin VB.Menu mnuPrintCurrent 
         Caption         =   "&Print Topic..."
      End
      Begin VB.Menu mnuSpace 
         Caption         =   "-"
      End
      Begin VB.Menu mnuExit 
         Caption         =   "E&xit"
      End
   End
   Begin VB.Menu mnuSearch 
      Caption         =   "&Search"
      Begin VB.Menu mnuTextFind 
         Caption         =   "&Find Text..."
         Visible         =   0
      End
      Begin VB.Menu mnuSpace4 
         Caption         =   "-"
      End
      Begin VB.Menu mnuIndex 
         Caption         =   "&Index..."
      End
   End
   Begin VB.Menu mnuHelp 
      Caption         =   "&Help"
      Begin VB.Menu mnuHelpTopics 
         Caption         =   "&Help Topics"
      End
   End
End
Attribute VB_Name = "frmMV"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Option Explicit

Private Sub btnHome_Click()
    GoHome
End Sub
