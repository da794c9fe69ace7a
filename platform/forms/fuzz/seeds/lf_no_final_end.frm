Begin VB.Form f
  Picture = $"f.frx":0000 'x
  Caption = "a""b"
  Begin VB.Menu m
    Caption = "-"
    Index = 3
  End
End