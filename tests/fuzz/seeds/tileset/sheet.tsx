<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="s" tilewidth="2" tileheight="2" spacing="1" margin="1" tilecount="4" columns="2">
 <properties><property name="tilTileCount" type="int" value="3"/></properties>
 <image source="sheet.png" trans="ff00ff" width="6" height="6"/>
</tileset>
