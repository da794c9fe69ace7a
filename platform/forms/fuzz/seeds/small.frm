VERSION 5.00
Begin VB.Form f 
   Caption         =   "F"
   BeginProperty Font 
      Name            =   "Arial"
   EndProperty
   Begin VB.CommandButton b 
      Left            =   60
   End
End
Attribute VB_Name = "f"
