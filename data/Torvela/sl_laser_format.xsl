<?xml version="1.0" encoding="UTF-8"?>
<!-- SL laser file: one block per ply or core, "PART name", then per
     polyline "PL n" and n lines "x y z"; "EOF" ends the file. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:strip-space elements="*"/>
  <xsl:variable name="nl" select="'&#10;'"/>

  <xsl:template match="/Root">
    <xsl:for-each select="Document/ApplicationData/Ply | Document/ApplicationData/ParametricConstantCore">
      <xsl:value-of select="concat('PART ', Name, $nl)"/>
      <xsl:for-each select="ObjectData/Boundary | ObjectData/Marker">
        <xsl:value-of select="concat('PL ', count(Polydata/Point), $nl)"/>
        <xsl:for-each select="Polydata/Point">
          <xsl:value-of select="concat(X, ' ', Y, ' ', Z, $nl)"/>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:for-each>
    <xsl:value-of select="concat('EOF', $nl)"/>
  </xsl:template>
</xsl:stylesheet>
